#include "ui/VisualEffectView.h"

#include "ui/InterfaceValues.h"

namespace ui {

UI_DEFINE_VIEW_CLASS(VisualEffectView, View,
    cls.property<VisualEffectView>("effect", [](VisualEffectView& e, const base::Value& v) -> base::ErrorPtr {
        auto s = v.string();
        if (!s) return InterfaceValues::badValue("effect", v);
        if (*s == "extraLight") e.setEffect(BlurEffectStyle::ExtraLight);
        else if (*s == "light") e.setEffect(BlurEffectStyle::Light);
        else if (*s == "dark") e.setEffect(BlurEffectStyle::Dark);
        else if (*s == "regular") e.setEffect(BlurEffectStyle::Regular);
        else if (*s == "prominent") e.setEffect(BlurEffectStyle::Prominent);
        else return InterfaceValues::badValue("effect", v);
        return nullptr;
    });
)

VisualEffectView::VisualEffectView() : contentView_(View::make()) {
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(contentView_);
}

std::shared_ptr<VisualEffectView> VisualEffectView::withEffect(BlurEffectStyle style) {
    auto v = View::make<VisualEffectView>();
    v->effect_ = style;
    return v;
}

void VisualEffectView::layoutSubviews() {
    View::layoutSubviews();
    contentView_->setFrame(bounds());
}

}  // namespace ui
