#pragma once

#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "ui/ScrollView.h"

#include <functional>
#include <string>

namespace gfx {
class TextLayout;
}

namespace ui {

// Scrolling, optionally editable text of many lines; links in it can be
// opened (ask should_interact_with_url first).
class TextView : public ScrollView {
    UI_VIEW_CLASS(TextView)
public:
    TextView();
    const std::string& text() const { return attributed_.string(); }
    void setText(const std::string& text);
    const gfx::AttributedString& attributedText() const { return attributed_; }
    void setAttributedText(const gfx::AttributedString& text);
    gfx::Font font() const { return font_; }
    void setFont(const gfx::Font& f);
    gfx::Color textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& c);
    bool isEditable() const { return editable_; }
    void setEditable(bool e) { editable_ = e; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool s) { selectable_ = s; }
    gfx::EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(gfx::EdgeInsets e);
    static constexpr double kLineFragmentPadding = 5;

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool insertText(const std::string& text);
    // A tap on a link: true when the delegate lets it open.
    bool interactWithURL(const std::string& url);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    // The text inside the container inset, moving with the content.
    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;

    std::function<bool(TextView&)> should_begin_editing;
    std::function<void(TextView&)> did_begin_editing;
    std::function<void(TextView&)> did_change;
    std::function<void(TextView&)> did_end_editing;
    std::function<bool(TextView&, std::size_t location, std::size_t length, const std::string& replacement)> should_change_text;
    std::function<bool(TextView&, const std::string& url)> should_interact_with_url;

protected:
    bool defaultIsAccessibilityElement() const override { return true; }
    std::optional<std::string> defaultAccessibilityValue() const override { return text(); }
    std::uint64_t defaultAccessibilityTraits() const override { return AccessibilityTraits::StaticText; }

private:
    void textChanged();
    gfx::TextLayout layoutForWidth(double width) const;
    gfx::AttributedString attributed_;
    gfx::Font font_;
    gfx::Color textColor_ = gfx::Color::black();
    bool editable_ = true;
    bool selectable_ = true;
    gfx::EdgeInsets inset_{8, 0, 8, 0};
};

}  // namespace ui
