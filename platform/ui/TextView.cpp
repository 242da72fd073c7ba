#include "ui/TextView.h"

#include "gfx/TextLayout.h"
#include "ui/InterfaceValues.h"

#include <algorithm>
#include <cmath>

namespace ui {

UI_DEFINE_VIEW_CLASS(TextView, ScrollView,
    cls.property<TextView>("text", [](TextView& t, const base::Value& v) -> base::ErrorPtr {
        auto s = InterfaceValues::text(v);
        if (!s) return InterfaceValues::badValue("text", v);
        t.setText(*s);
        return nullptr;
    });
    cls.property<TextView>("editable", [](TextView& t, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("editable", v);
        t.setEditable(*b);
        return nullptr;
    });
    cls.property<TextView>("font", [](TextView& t, const base::Value& v) -> base::ErrorPtr {
        auto f = InterfaceValues::font(v);
        if (!f) return InterfaceValues::badValue("font", v);
        t.setFont(*f);
        return nullptr;
    });
)

TextView::TextView() : font_(gfx::Font::systemFont(12)) {}

void TextView::setText(const std::string& text) {
    attributed_ = gfx::AttributedString(text);
    textChanged();
}

void TextView::setAttributedText(const gfx::AttributedString& text) {
    attributed_ = text;
    textChanged();
}

void TextView::setFont(const gfx::Font& f) {
    font_ = f;
    textChanged();
}

void TextView::setTextColor(const gfx::Color& c) {
    textColor_ = c;
    setNeedsDisplay();
}

void TextView::setTextContainerInset(gfx::EdgeInsets e) {
    inset_ = e;
    textChanged();
}

void TextView::textChanged() {
    setNeedsLayout();
    setNeedsDisplay();
}

gfx::TextLayout TextView::layoutForWidth(double width) const {
    gfx::TextLayout layout(attributed_, font_, textColor_);
    layout.setWidth(std::max(1.0, width - inset_.left - inset_.right - 2 * kLineFragmentPadding));
    return layout;
}

void TextView::draw(gfx::ImageContext& context, const gfx::Rect&) {
    if (attributed_.empty()) return;
    // In the content's coordinates, so the text moves as the view scrolls.
    const gfx::TextLayout layout = layoutForWidth(bounds().width());
    const double x = inset_.left + kLineFragmentPadding;
    layout.draw(context, {x, inset_.top, std::max(1.0, bounds().width() - x - inset_.right - kLineFragmentPadding),
                          layout.size().height});
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (should_begin_editing && !should_begin_editing(*this)) return false;
    if (!ScrollView::becomeFirstResponder()) return false;
    if (did_begin_editing) did_begin_editing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!ScrollView::resignFirstResponder()) return false;
    if (did_end_editing) did_end_editing(*this);
    return true;
}

bool TextView::insertText(const std::string& text) {
    if (!isFirstResponder()) return false;
    const std::size_t at = attributed_.length();
    if (should_change_text && !should_change_text(*this, at, 0, text)) return false;
    attributed_.append(text, attributed_.attributesAt(at));
    textChanged();
    if (did_change) did_change(*this);
    return true;
}

bool TextView::interactWithURL(const std::string& url) {
    if (!selectable_) return false;
    return !should_interact_with_url || should_interact_with_url(*this, url);
}

gfx::Size TextView::sizeThatFits(gfx::Size size) const {
    const double width = size.width > 0 ? size.width : bounds().width();
    const gfx::Size s = layoutForWidth(width).size();
    return {width, std::ceil(s.height + inset_.top + inset_.bottom - 1e-9)};
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    setContentSize(sizeThatFits({bounds().width(), 0}));
}

}  // namespace ui
