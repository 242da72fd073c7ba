/*
 * Sizes about-page text, either by fitting a label and its enclosing views or by measuring alone;
 * both first give the label the font it will be shown in.
 */
#include "shell/AboutTextFitting.h"

#include "uikit/ComponentView.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

#include "ui/Label.h"

#include <cmath>

namespace radio {

namespace {

constexpr double kUnlimitedHeight = 100000;

// Measured in the edition's font of its weight, which the appearance gives
// the label only once it is shown.
void useShownFont(ui::Label& label) {
    // A label of another class, or one without a font name, keeps its font.
    if (auto* yox = dynamic_cast<YoxLabel*>(&label)) {
        const std::string font = YoxAppearanceHelper::fontNameForClass(yox->isa());
        if (!font.empty()) yox->setFontNamed(font);
    }
}

}  // namespace

double AboutTextFitting::heightOf(const std::shared_ptr<ui::Label>& label) {
    if (!label) return 0;
    useShownFont(*label);
    // Rounded up so that a fraction of a point doesn't clip the last line: 40.2 gives 41.
    return std::ceil(label->sizeThatFits({label->frame().width(), kUnlimitedHeight}).height);
}

void AboutTextFitting::fit(ComponentView& view, const std::shared_ptr<ui::Label>& label, const std::string& text) {
    if (!label) return;
    // The font must precede sizeToFit, or the height would belong to another font.
    useShownFont(*label);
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
