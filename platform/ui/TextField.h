#pragma once

#include "gfx/Font.h"
#include "gfx/ParagraphStyle.h"
#include "ui/Control.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

enum class ReturnKeyType { Default, Go, Search, Send, Done, Next };

// One line of editable text. Typing is injected (insertText, deleteBackward,
// pressReturn) by tests and the console; the delegate's questions are
// callbacks that answer yes when unset.
class TextField : public Control {
    UI_VIEW_CLASS(TextField)
public:
    static constexpr const char* kTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

    TextField();
    const std::string& text() const { return text_; }
    void setText(std::string text);  // no delegate questions, no events
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); setNeedsDisplay(); }
    gfx::Font font() const { return font_; }
    void setFont(const gfx::Font& f) { font_ = f; setNeedsDisplay(); }
    gfx::Color textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& c) { textColor_ = c; setNeedsDisplay(); }
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment a) { alignment_ = a; setNeedsDisplay(); }
    ReturnKeyType returnKeyType() const { return returnKey_; }
    void setReturnKeyType(ReturnKeyType r) { returnKey_ = r; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; setNeedsDisplay(); }
    bool isEditing() const { return isFirstResponder(); }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Typing at the end of the text.
    bool insertText(const std::string& text);
    bool deleteBackward();
    void pressReturn();
    void clear();  // the clear button

    // The text on one line, vertically centred (dots for secure entry), or
    // the placeholder in grey while there is no text.
    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;

    std::function<bool(TextField&)> should_begin_editing;
    std::function<void(TextField&)> did_begin_editing;
    std::function<bool(TextField&)> should_end_editing;
    std::function<void(TextField&)> did_end_editing;
    // Range in bytes of the current text, then the replacement.
    std::function<bool(TextField&, std::size_t location, std::size_t length, const std::string& replacement)>
        should_change_characters;
    std::function<bool(TextField&)> should_clear;
    std::function<bool(TextField&)> should_return;

protected:
    void didTapInside() override { becomeFirstResponder(); }
    bool defaultIsAccessibilityElement() const override { return true; }
    std::optional<std::string> defaultAccessibilityLabel() const override;
    std::optional<std::string> defaultAccessibilityValue() const override;
    std::uint64_t defaultAccessibilityTraits() const override { return AccessibilityTraits::SearchField; }

private:
    bool replace(std::size_t location, std::size_t length, const std::string& replacement);
    std::string text_;
    std::string placeholder_;
    gfx::Font font_;
    gfx::Color textColor_ = gfx::Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    bool secure_ = false;
};

}  // namespace ui
