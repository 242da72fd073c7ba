#include "ui/ScrollView.h"

#include "ui/InterfaceValues.h"

#include <algorithm>

namespace ui {

UI_DEFINE_VIEW_CLASS(ScrollView, View,
    cls.property<ScrollView>("contentSize", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto size = InterfaceValues::size(v);
        if (!size) return InterfaceValues::badValue("contentSize", v);
        s.setContentSize(*size);
        return nullptr;
    });
    cls.property<ScrollView>("scrollEnabled", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("scrollEnabled", v);
        s.setScrollEnabled(*b);
        return nullptr;
    });
    cls.property<ScrollView>("pagingEnabled", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("pagingEnabled", v);
        s.setPagingEnabled(*b);
        return nullptr;
    });
    cls.property<ScrollView>("bounces", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("bounces", v);
        s.setBounces(*b);
        return nullptr;
    });
    cls.property<ScrollView>("showsVerticalScrollIndicator", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("showsVerticalScrollIndicator", v);
        s.setShowsVerticalScrollIndicator(*b);
        return nullptr;
    });
    cls.property<ScrollView>("showsHorizontalScrollIndicator", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("showsHorizontalScrollIndicator", v);
        s.setShowsHorizontalScrollIndicator(*b);
        return nullptr;
    });
)

void ScrollView::setContentSize(gfx::Size s) { contentSize_ = s; }

void ScrollView::setContentOffset(gfx::Point offset, bool) {
    gfx::Rect b = bounds();
    if (b.origin == offset) return;
    b.origin = offset;
    setBounds(b);
    contentOffsetDidChange();
}

gfx::Point ScrollView::maximumContentOffset() const {
    const gfx::Rect b = bounds();
    return {std::max(-contentInset_.left, contentSize_.width + contentInset_.right - b.width()),
            std::max(-contentInset_.top, contentSize_.height + contentInset_.bottom - b.height())};
}

void ScrollView::scrollRectToVisible(const gfx::Rect& r, bool animated) {
    const gfx::Rect b = bounds();
    gfx::Point o = b.origin;
    if (r.maxX() > b.maxX()) o.x = r.maxX() - b.width();
    if (r.minX() < o.x) o.x = r.minX();
    if (r.maxY() > b.maxY()) o.y = r.maxY() - b.height();
    if (r.minY() < o.y) o.y = r.minY();
    const gfx::Point max = maximumContentOffset();
    o.x = std::clamp(o.x, -contentInset_.left, max.x);
    o.y = std::clamp(o.y, -contentInset_.top, max.y);
    setContentOffset(o, animated);
}

}  // namespace ui
