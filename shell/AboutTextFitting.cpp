#include "shell/AboutTextFitting.h"

#include "uikit/ComponentView.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

#include "ui/Label.h"

namespace radio {

void AboutTextFitting::fit(ComponentView& view, const std::shared_ptr<ui::Label>& label, const std::string& text) {
    if (!label) return;
    // Measured in the edition's font of its weight, which the appearance
    // gives the label only once it is shown.
    if (auto* yox = dynamic_cast<YoxLabel*>(label.get())) {
        const std::string font = YoxAppearanceHelper::fontNameForClass(yox->isa());
        if (!font.empty()) yox->setFontNamed(font);
    }
    label->setText(text);
    label->sizeToFit();
    const double height = label->frame().height();
    gfx::Rect frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
    if (const auto& content = view.contentView()) {
        gfx::Rect contentFrame = content->frame();
        contentFrame.size.height = height;
        content->setFrame(contentFrame);
    }
}

}  // namespace radio
