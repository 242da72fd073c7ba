/*
 * Lays out, measures and draws a text, and registers the label's properties for interface files.
 * Setters store their value and drop what was cached from the old one; those that can change the
 * text's size also invalidate the intrinsic size. Measuring goes through sizeThatFits at full font
 * size, while drawing and the questions about what is shown go through layoutIn, at the scale
 * actualScaleFactor finds. Both kinds of result are cached, and a new generation of the font
 * registry makes either cache stale.
 */
#include "ui/Label.h"

#include "base/RunLoop.h"
#include "gfx/FontRegistry.h"
#include "gfx/ImageContext.h"
#include "gfx/TextLayout.h"
#include "ui/InterfaceValues.h"

#include <algorithm>
#include <cmath>

namespace ui {

// Names are matched exactly, case included. An unknown one gives none, which the property setter
// below turns into an error.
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

// Each setter reads the value completely before it touches the label, so a bad value returns an
// error and leaves the label as it was. A null result means success.
UI_DEFINE_VIEW_CLASS(Label, View,
    cls.property<Label>("text", [](Label& l, const base::Value& v) -> base::ErrorPtr {
        auto s = InterfaceValues::text(v);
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
        // The string is tested first, because dereferencing none for a value of another type would
        // be undefined.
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
    cls.property<Label>("truncatesOnPurpose", [](Label& l, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("truncatesOnPurpose", v);
        l.setTruncatesOnPurpose(*b);
        return nullptr;
    });
    cls.property<Label>("minimumScaleFactor", [](Label& l, const base::Value& v) -> base::ErrorPtr {
        auto n = v.number();
        if (!n) return InterfaceValues::badValue("minimumScaleFactor", v);
        l.setMinimumScaleFactor(*n);
        return nullptr;
    });
)

namespace {
// A count and not a flag, so that scopes may nest: with two alive, the end of the inner one leaves
// 1 and texts stay hidden until the outer one ends.
int textLeftOut = 0;  // main loop only
}  // namespace

Label::LeavingTextOut::LeavingTextOut() { ++textLeftOut; }
Label::LeavingTextOut::~LeavingTextOut() { --textLeftOut; }

// A label takes no touches unless interaction is switched on afterwards.
Label::Label() : font_(gfx::Font::systemFont(17)) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
    BASE_ASSERT_MAIN_THREAD();
    // The new text carries no attributes of its own, so effectiveText fills in the label's font,
    // colour and paragraph style. Attributes of an earlier attributed text are lost.
    attributed_ = gfx::AttributedString(text);
    textChanged();
}

void Label::setAttributedText(const gfx::AttributedString& text) {
    BASE_ASSERT_MAIN_THREAD();
    attributed_ = text;
    textChanged();
}

// The first run's font wins over font_, which is the answer for an empty text or a run that names
// no font.
gfx::Font Label::font() const {
    if (!attributed_.empty())
        if (auto f = attributed_.attributesAt(0).font) return *f;
    return font_;
}

// Stores the font twice: in font_ for texts set later, and over the present runs, whose own fonts
// would otherwise still win in effectiveText.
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
    // A colour leaves the text's size alone, so the label is redrawn without invalidating its
    // intrinsic size, unlike in textChanged.
    forgetMeasurement();
    setNeedsDisplay();
}

void Label::setTextAlignment(gfx::TextAlignment a) {
    alignment_ = a;
    forgetMeasurement();
    setNeedsDisplay();
}

void Label::setNumberOfLines(int n) {
    // Negative counts become 0.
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

// The common end of setters that can alter the text's size. The caches go first, so that a layout
// started by the invalidation cannot read an old measurement.
void Label::textChanged() {
    forgetMeasurement();
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

void Label::setAdjustsFontSizeToFitWidth(bool a) {
    // No cache needs dropping here: measurements are taken at full size, and ShownFor holds this
    // flag and the minimum scale, so a changed value misses the cached entry by itself.
    adjustsFont_ = a;
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double s) {
    minimumScale_ = std::clamp(s, 0.0, 1.0);
    setNeedsDisplay();
}

// Builds a fresh text run by run, with the label's settings as the base and each run's attributes
// merged over them. The highlighted colour replaces the base colour only, so a run with a colour
// of its own keeps it.
gfx::AttributedString Label::effectiveText(double fontScale) const {
    gfx::TextAttributes base;
    base.font = font_.withSize(font_.pointSize() * fontScale);
    base.foregroundColor = highlighted_ && highlightedColor_ ? *highlightedColor_ : textColor_;
    gfx::ParagraphStyle ps;
    ps.alignment = alignment_;
    ps.lineBreakMode = lineBreak_;
    base.paragraphStyle = ps;
    gfx::AttributedString out;
    for (const auto& run : attributed_.runs()) {
        gfx::TextAttributes a = base.merged(run.attributes);
        // The merge brings back the run's own font at its full size, so it has to be scaled
        // separately from the base font.
        if (fontScale != 1 && run.attributes.font) a.font = run.attributes.font->withSize(run.attributes.font->pointSize() * fontScale);
        out.append(attributed_.string().substr(run.location, run.length), a);
    }
    return out;
}

// Lays out at the given width first, then limits the lines to those that fit the height. With a
// height of 50 and lines ending at 20, 40 and 60, two fit and the limit becomes 2. The half point
// of tolerance keeps a line that overshoots by a rounding error, and a height of 0 sets no limit.
gfx::TextLayout Label::layoutIn(double width, double fontScale) const {
    gfx::TextLayout layout(effectiveText(fontScale), font_.withSize(font_.pointSize() * fontScale), textColor_);
    layout.setMaximumNumberOfLines(lines_);
    layout.setWidth(width);
    layout.setLineBreakMode(lineBreak_);
    // Only the lines that fit the label's height show (at least one), the
    // last of them shortened, as the platform draws a label too short for
    // its text.
    const double height = bounds().height();
    if (height > 0 && layout.size().height > height + 0.5) {
        int fit = 0;
        for (const auto& line : layout.lines())
            if (line.frame.maxY() <= height + 0.5) ++fit;
        layout.setMaximumNumberOfLines(std::max(1, fit));
    }
    return layout;
}

// Answers 1 without a search when fitting is off, there is no text or width, or the full size
// already fits. Each trial is a complete layout, so a caller needing several results should use
// shown, which keeps them.
double Label::actualScaleFactor() const {
    const double width = bounds().width();
    if (!adjustsFont_ || attributed_.empty() || width <= 0 || !layoutIn(width, 1).isTruncated()) return 1;
    // The largest scale at which nothing is left out, to a thousandth.
    double fits = std::max(minimumScale_, 0.01), fails = 1;
    // Even the smallest scale allowed leaves text out, so the label is drawn at that scale and
    // truncated.
    if (layoutIn(width, fits).isTruncated()) return fits;
    // Halves the gap until it is at most a thousandth: from 0.01 to 1 that takes ten layouts.
    while (fails - fits > 0.001) {
        const double mid = (fits + fails) / 2;
        (layoutIn(width, mid).isTruncated() ? fails : fits) = mid;
    }
    // Rounded down and not to the nearest, since going up could pass the largest scale found to
    // fit: 0.8437 gives 0.843.
    return std::floor(fits * 1000) / 1000;
}

std::string Label::displayedText() const { return shown().text; }

int Label::displayedLineCount() const { return shown().lineCount; }

bool Label::isTruncated() const { return shown().truncated; }

bool Label::showsAllAtFullSize() const {
    if (attributed_.empty()) return true;
    // One line is never cut short by the height (at least one line shows),
    // and the measurement is rounded up.
    const double width = bounds().width();
    // Relies on a measurement taken without a width limit, which is what asked being zero means. A
    // measured width of 80 in bounds of 100 answers true; a missing or stale measurement answers
    // false, even if the text would fit.
    return lines_ == 1 && width > 0 && measured_.valid && measured_.asked == gfx::Size{0, 0} &&
           measured_.fonts == gfx::FontRegistry::shared()->generation() && measured_.size.width <= width;
}

Label::Shown Label::shown() const {
    Shown s;
    if (attributed_.empty()) return s;
    // Holds what can change without a call to forgetMeasurement. Changes to the text, font or line
    // settings clear the entry through that call instead.
    const ShownFor key{gfx::FontRegistry::shared()->generation(), bounds(), adjustsFont_, minimumScale_};
    if (shown_ && shown_->first == key) return shown_->second;
    // The scale has to be known before the layout, as every result below is read from the one
    // layout made at that scale.
    s.scaleFactor = actualScaleFactor();
    const gfx::TextLayout layout = layoutIn(bounds().width(), s.scaleFactor);
    s.text = layout.displayedText();
    s.lineCount = layout.lineCount();
    s.truncated = layout.isTruncated();
    s.lineFrames = layout.lineFramesIn(textBoxIn(bounds(), layout));
    s.charactersWithoutGlyph = layout.charactersWithoutGlyph();
    // Replaces the previous entry, so one set of bounds is remembered at a time.
    shown_.emplace(key, s);
    return s;
}

gfx::Rect Label::textRectForBounds(const gfx::Rect& bounds, int numberOfLines) const {
    gfx::TextLayout layout(effectiveText(), font_, textColor_);
    layout.setMaximumNumberOfLines(numberOfLines);
    // With several lines the width is set even when it is 0, while a single line in bounds without
    // width stays unlimited.
    if (numberOfLines != 1) layout.setWidth(bounds.width());
    if (numberOfLines == 1 && bounds.width() > 0) layout.setWidth(bounds.width());
    layout.setLineBreakMode(lineBreak_);
    const gfx::Size s = layout.size();
    // Rounds up to whole points, but takes off a billionth first so that floating-point noise adds
    // no point: 20.2 becomes 21, while 20.0000000001 stays 20.
    return gfx::Rect(bounds.x(), bounds.y(), std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9));
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (attributed_.empty()) return {0, 0};
    // Only the width is read, and only for text of several lines.
    const gfx::Size asked{lines_ != 1 && size.width > 0 ? size.width : 0, 0};
    const std::uint64_t fonts = gfx::FontRegistry::shared()->generation();
    if (measured_.valid && measured_.fonts == fonts && measured_.asked == asked) return measured_.size;
    gfx::TextLayout layout(effectiveText(), font_, textColor_);
    layout.setMaximumNumberOfLines(lines_);
    if (asked.width > 0) layout.setWidth(asked.width);
    const gfx::Size s = layout.size();
    // The size is rounded up, so a label given exactly this width still has room for its text.
    measured_ = {true, fonts, asked, {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)}};
    return measured_.size;
}

gfx::Size Label::intrinsicContentSize() const { return intrinsicContentSizeForWidth(bounds().width()); }

gfx::Size Label::intrinsicContentSizeForWidth(double width) const {
    if (attributed_.empty()) return {0, 0};
    if (lines_ == 1) return sizeThatFits({0, 0});
    // A preferred width wins over the width offered. If neither is positive, sizeThatFits measures
    // without a limit.
    return sizeThatFits({preferredWidth_ > 0 ? preferredWidth_ : width, 0});
}

gfx::Rect Label::textBoxIn(const gfx::Rect& rect, const gfx::TextLayout& layout) {
    // Vertically centred, as the platform's labels are.
    const gfx::Size s = layout.size();
    // A text 20 high in a rectangle 40 high starts 10 down. A text taller than the rectangle
    // starts at its top and reaches out below, because the offset never goes negative.
    return gfx::Rect(rect.x(), rect.y() + std::max(0.0, (rect.height() - s.height) / 2), rect.width(), s.height);
}

void Label::draw(gfx::ImageContext& ctx, const gfx::Rect& rect) {
    // The count is tested before any layout is made, so a picture without texts does not pay for
    // laying them out.
    if (attributed_.empty() || textLeftOut > 0) return;
    const gfx::TextLayout layout = layoutIn(rect.width(), actualScaleFactor());
    const gfx::Rect box = textBoxIn(rect, layout);
    if (shadowColor_) ctx.setShadow(shadowOffset_, 0, *shadowColor_);
    layout.draw(ctx, box);
    // Cleared so that the shadow does not carry over to what is drawn next in the same context.
    ctx.clearShadow();
}

std::optional<std::string> Label::defaultAccessibilityLabel() const {
    // An empty text gives none rather than an empty string.
    if (attributed_.empty()) return std::nullopt;
    return attributed_.string();
}

std::uint64_t Label::defaultAccessibilityTraits() const {
    return AccessibilityTraits::StaticText | (enabled_ ? 0 : AccessibilityTraits::NotEnabled);
}

}  // namespace ui
