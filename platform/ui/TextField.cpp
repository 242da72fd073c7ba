#include "ui/TextField.h"

#include "base/NotificationCenter.h"
#include "gfx/AttributedString.h"
#include "gfx/TextLayout.h"

#include <algorithm>
#include "ui/InterfaceValues.h"

namespace ui {

UI_DEFINE_VIEW_CLASS(TextField, Control,
    cls.property<TextField>("text", [](TextField& t, const base::Value& v) -> base::ErrorPtr {
        auto s = InterfaceValues::text(v);
        if (!s) return InterfaceValues::badValue("text", v);
        t.setText(*s);
        return nullptr;
    });
    cls.property<TextField>("placeholder", [](TextField& t, const base::Value& v) -> base::ErrorPtr {
        auto s = InterfaceValues::text(v);
        if (!s) return InterfaceValues::badValue("placeholder", v);
        t.setPlaceholder(*s);
        return nullptr;
    });
    cls.property<TextField>("font", [](TextField& t, const base::Value& v) -> base::ErrorPtr {
        auto f = InterfaceValues::font(v);
        if (!f) return InterfaceValues::badValue("font", v);
        t.setFont(*f);
        return nullptr;
    });
    cls.property<TextField>("textColor", [](TextField& t, const base::Value& v) -> base::ErrorPtr {
        auto c = InterfaceValues::color(v);
        if (!c) return InterfaceValues::badValue("textColor", v);
        t.setTextColor(*c);
        return nullptr;
    });
)

TextField::TextField() : font_(gfx::Font::systemFont(17)) {}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void TextField::draw(gfx::ImageContext& context, const gfx::Rect& rect) {
    const bool empty = text_.empty();
    std::string shown = empty ? placeholder_ : text_;
    if (!empty && secure_) {
        shown.clear();
        for (std::size_t i = 0; i < text_.size(); ++i)
            if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) shown += "\u2022";
    }
    if (shown.empty()) return;
    // The placeholder's grey, as dark as the platform's own on white.
    const gfx::Color colour = empty ? gfx::Color(0.24, 0.24, 0.26, 0.6) : textColor_;
    gfx::TextLayout layout(gfx::AttributedString(shown), font_, colour);
    layout.setWidth(rect.width());
    layout.setMaximumNumberOfLines(1);
    layout.setLineBreakMode(gfx::LineBreakMode::TruncatingTail);
    layout.setAlignment(alignment_);
    const gfx::Size size = layout.size();
    layout.draw(context, {rect.x(), rect.y() + std::max(0.0, (rect.height() - size.height) / 2), rect.width(),
                          size.height});
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (should_begin_editing && !should_begin_editing(*this)) return false;
    if (!Control::becomeFirstResponder()) return false;
    if (did_begin_editing) did_begin_editing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (should_end_editing && !should_end_editing(*this)) return false;
    if (!Control::resignFirstResponder()) return false;
    if (did_end_editing) did_end_editing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    return true;
}

bool TextField::replace(std::size_t location, std::size_t length, const std::string& replacement) {
    if (!isFirstResponder()) return false;
    if (should_change_characters && !should_change_characters(*this, location, length, replacement)) return false;
    text_.replace(location, length, replacement);
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    base::NotificationCenter::defaultCenter()->post(kTextDidChangeNotification,
                                                    std::static_pointer_cast<base::Object>(sharedFromThis()));
    return true;
}

bool TextField::insertText(const std::string& text) { return replace(text_.size(), 0, text); }

bool TextField::deleteBackward() {
    if (text_.empty()) return false;
    // One whole UTF-8 character.
    std::size_t start = text_.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
    return replace(start, text_.size() - start, "");
}

void TextField::pressReturn() {
    if (!isFirstResponder()) return;
    if (should_return && !should_return(*this)) return;
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit | ControlEvent::PrimaryActionTriggered);
}

void TextField::clear() {
    if (should_clear && !should_clear(*this)) return;
    if (isFirstResponder()) replace(0, text_.size(), "");
    else setText("");
}

std::optional<std::string> TextField::defaultAccessibilityLabel() const {
    if (placeholder_.empty()) return std::nullopt;
    return placeholder_;
}

std::optional<std::string> TextField::defaultAccessibilityValue() const {
    if (text_.empty()) return std::nullopt;
    return secure_ ? std::string(text_.size(), '*') : text_;
}

}  // namespace ui
