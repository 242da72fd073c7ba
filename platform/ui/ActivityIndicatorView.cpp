#include "ui/ActivityIndicatorView.h"

#include "ui/InterfaceValues.h"

namespace ui {

UI_DEFINE_VIEW_CLASS(ActivityIndicatorView, View,
    cls.property<ActivityIndicatorView>("hidesWhenStopped", [](ActivityIndicatorView& a, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("hidesWhenStopped", v);
        a.setHidesWhenStopped(*b);
        return nullptr;
    });
    cls.property<ActivityIndicatorView>("animating", [](ActivityIndicatorView& a, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("animating", v);
        if (*b) a.startAnimating(); else a.stopAnimating();
        return nullptr;
    });
)

ActivityIndicatorView::ActivityIndicatorView() {
    setUserInteractionEnabled(false);
    setHidden(true);
}

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::withStyle(ActivityIndicatorStyle style) {
    auto a = View::make<ActivityIndicatorView>();
    a->style_ = style;
    const gfx::Size s = a->intrinsicContentSize();
    a->setFrame(gfx::Rect(0, 0, s.width, s.height));
    return a;
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    if (!animating_) setHidden(h);
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

gfx::Size ActivityIndicatorView::intrinsicContentSize() const {
    const bool large = style_ == ActivityIndicatorStyle::WhiteLarge || style_ == ActivityIndicatorStyle::Large;
    return large ? gfx::Size{37, 37} : gfx::Size{20, 20};
}

}  // namespace ui
