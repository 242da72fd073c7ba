#include "ui/Label.h"

#include "gfx/ImageContext.h"
#include "gfx/TextLayout.h"
#include "ui/InterfaceValues.h"

#include <cmath>

namespace ui {

std::optional<gfx::TextAlignment> textAlignmentNamed(const std::string& n) {
    if (n == "left") return gfx::TextAlignment::Left;
    if (n == "center") return gfx::TextAlignment::Center;
    if (n == "right") return gfx::TextAlignment::Right;
    if (n == "justified") return gfx::TextAlignment::Justified;
    if (n == "natural") return gfx::TextAlignment::Natural;
    return std::nullopt;
}

std::optional<gfx::LineBreakMode> lineBreakModeNamed(const std::string& n) {
    if (n == "wordWrap") return gfx::LineBreakMode::WordWrapping;
    if (n == "charWrap") return gfx::LineBreakMode::CharWrapping;
    if (n == "clip") return gfx::LineBreakMode::Clipping;
    if (n == "truncateHead") return gfx::LineBreakMode::TruncatingHead;
    if (n == "truncateTail") return gfx::LineBreakMode::TruncatingTail;
    if (n == "truncateMiddle") return gfx::LineBreakMode::TruncatingMiddle;
    return std::nullopt;
}

UI_DEFINE_VIEW_CLASS(Label, View,
    cls.property<Label>("text", [](Label& l, const base::Value& v) -> base::ErrorPtr {
        auto s = v.string();
        if (!s) return InterfaceValues::badValue("text", v);
        l.setText(*s);
        return nullptr;
    });
    cls.property<Label>("font", [](Label& l, const base::Value& v) -> base::ErrorPtr {
        auto f = InterfaceValues::font(v);
        if (!f) return InterfaceValues::badValue("font", v);
        l.setFont(*f);
        return nullptr;
    });
    cls.property<Label>("textColor", [](Label& l, const base::Value& v) -> base::ErrorPtr {
        auto c = InterfaceValues::color(v);
        if (!c) return InterfaceValues::badValue("textColor", v);
        l.setTextColor(*c);
        return nullptr;
    });
    cls.property<Label>("highlightedTextColor", [](Label& l, const base::Value& v) -> base::ErrorPtr {
        auto c = InterfaceValues::color(v);
        if (!c) return InterfaceValues::badValue("highlightedTextColor", v);
        l.setHighlightedTextColor(*c);
        return nullptr;
    });
    cls.property<Label>("textAlignment", [](Label& l, const base::Value& v) -> base::ErrorPtr {
        auto a = v.string() ? textAlignmentNamed(*v.string()) : std::nullopt;
        if (!a) return InterfaceValues::badValue("textAlignment", v);
        l.setTextAlignment(*a);
        return nullptr;
    });
    cls.property<Label>("lineBreakMode", [](Label& l, const base::Value& v) -> base::ErrorPtr {
        auto m = v.string() ? lineBreakModeNamed(*v.string()) : std::nullopt;
        if (!m) return InterfaceValues::badValue("lineBreakMode", v);
        l.setLineBreakMode(*m);
        return nullptr;
    });
    cls.property<Label>("numberOfLines", [](Label& l, const base::Value& v) -> base::ErrorPtr {
        auto n = v.integer();
        if (!n) return InterfaceValues::badValue("numberOfLines", v);
        l.setNumberOfLines(int(*n));
        return nullptr;
    });
    cls.property<Label>("adjustsFontSizeToFitWidth", [](Label& l, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("adjustsFontSizeToFitWidth", v);
        l.setAdjustsFontSizeToFitWidth(*b);
        return nullptr;
    });
    cls.property<Label>("minimumScaleFactor", [](Label& l, const base::Value& v) -> base::ErrorPtr {
        auto n = v.number();
        if (!n) return InterfaceValues::badValue("minimumScaleFactor", v);
        l.setMinimumScaleFactor(*n);
        return nullptr;
    });
)

Label::Label() : font_(gfx::Font::systemFont(17)) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
    attributed_ = gfx::AttributedString(text);
    textChanged();
}

void Label::setAttributedText(const gfx::AttributedString& text) {
    attributed_ = text;
    textChanged();
}

gfx::Font Label::font() const {
    if (!attributed_.empty())
        if (auto f = attributed_.attributesAt(0).font) return *f;
    return font_;
}

void Label::setFont(const gfx::Font& font) {
    font_ = font;
    if (!attributed_.empty()) {
        gfx::TextAttributes a;
        a.font = font;
        attributed_.addAttributes(a);
    }
    textChanged();
}

gfx::Color Label::textColor() const {
    if (!attributed_.empty())
        if (auto c = attributed_.attributesAt(0).foregroundColor) return *c;
    return textColor_;
}

void Label::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    if (!attributed_.empty()) {
        gfx::TextAttributes a;
        a.foregroundColor = color;
        attributed_.addAttributes(a);
    }
    setNeedsDisplay();
}

void Label::setTextAlignment(gfx::TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int n) {
    lines_ = std::max(0, n);
    textChanged();
}

void Label::setLineBreakMode(gfx::LineBreakMode m) {
    lineBreak_ = m;
    textChanged();
}

void Label::setPreferredMaxLayoutWidth(double w) {
    preferredWidth_ = w;
    invalidateIntrinsicContentSize();
}

void Label::textChanged() {
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

gfx::AttributedString Label::effectiveText() const {
    gfx::TextAttributes base;
    base.font = font_;
    base.foregroundColor = highlighted_ && highlightedColor_ ? *highlightedColor_ : textColor_;
    gfx::ParagraphStyle ps;
    ps.alignment = alignment_;
    ps.lineBreakMode = lineBreak_;
    base.paragraphStyle = ps;
    gfx::AttributedString out;
    for (const auto& run : attributed_.runs())
        out.append(attributed_.string().substr(run.location, run.length), base.merged(run.attributes));
    return out;
}

gfx::Rect Label::textRectForBounds(const gfx::Rect& bounds, int numberOfLines) const {
    gfx::TextLayout layout(effectiveText(), font_, textColor_);
    layout.setMaximumNumberOfLines(numberOfLines);
    if (numberOfLines != 1) layout.setWidth(bounds.width());
    if (numberOfLines == 1 && bounds.width() > 0) layout.setWidth(bounds.width());
    layout.setLineBreakMode(lineBreak_);
    const gfx::Size s = layout.size();
    return gfx::Rect(bounds.x(), bounds.y(), std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9));
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (attributed_.empty()) return {0, 0};
    gfx::TextLayout layout(effectiveText(), font_, textColor_);
    layout.setMaximumNumberOfLines(lines_);
    if (lines_ != 1 && size.width > 0) layout.setWidth(size.width);
    const gfx::Size s = layout.size();
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

gfx::Size Label::intrinsicContentSize() const { return intrinsicContentSizeForWidth(bounds().width()); }

gfx::Size Label::intrinsicContentSizeForWidth(double width) const {
    if (attributed_.empty()) return {0, 0};
    if (lines_ == 1) return sizeThatFits({0, 0});
    return sizeThatFits({preferredWidth_ > 0 ? preferredWidth_ : width, 0});
}

void Label::draw(gfx::ImageContext& ctx, const gfx::Rect& rect) {
    if (attributed_.empty()) return;
    gfx::TextLayout layout(effectiveText(), font_, textColor_);
    layout.setMaximumNumberOfLines(lines_);
    layout.setWidth(rect.width());
    layout.setLineBreakMode(lineBreak_);
    const gfx::Size s = layout.size();
    // Vertically centred, as the platform's labels are.
    const gfx::Rect box(rect.x(), rect.y() + std::max(0.0, (rect.height() - s.height) / 2), rect.width(), s.height);
    if (shadowColor_) ctx.setShadow(shadowOffset_, 0, *shadowColor_);
    layout.draw(ctx, box);
    ctx.clearShadow();
}

std::optional<std::string> Label::defaultAccessibilityLabel() const {
    if (attributed_.empty()) return std::nullopt;
    return attributed_.string();
}

std::uint64_t Label::defaultAccessibilityTraits() const {
    return AccessibilityTraits::StaticText | (enabled_ ? 0 : AccessibilityTraits::NotEnabled);
}

}  // namespace ui
