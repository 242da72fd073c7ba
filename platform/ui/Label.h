#pragma once

#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "ui/View.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class TextLayout;
}

namespace ui {

// Text on one or more lines, laid out and measured by the graphics layer.
// As on the platform, once the attributed text holds a run, the label's
// font and text colour are those of its first run.
class Label : public View {
    UI_VIEW_CLASS(Label)
public:
    Label();

    const std::string& text() const { return attributed_.string(); }
    // Plain text in the label's font, colour and alignment.
    void setText(const std::string& text);
    const gfx::AttributedString& attributedText() const { return attributed_; }
    void setAttributedText(const gfx::AttributedString& text);

    gfx::Font font() const;
    // Also sets the font over the whole attributed text.
    void setFont(const gfx::Font& font);
    gfx::Color textColor() const;
    void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment a);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n);
    gfx::LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(gfx::LineBreakMode m);
    std::optional<gfx::Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<gfx::Color> c) { shadowColor_ = std::move(c); }
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size s) { shadowOffset_ = s; }
    std::optional<gfx::Color> highlightedTextColor() const { return highlightedColor_; }
    void setHighlightedTextColor(std::optional<gfx::Color> c) { highlightedColor_ = std::move(c); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // Text that does not fit the width is drawn smaller, down to the
    // minimum scale factor of the font size (0: no lower limit), before it
    // is truncated.
    bool adjustsFontSizeToFitWidth() const { return adjustsFont_; }
    void setAdjustsFontSizeToFitWidth(bool a);
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double s);
    double preferredMaxLayoutWidth() const { return preferredWidth_; }
    void setPreferredMaxLayoutWidth(double w);
    // Whether the screen means the label to shorten text that does not fit
    // (a title from the service in a row of fixed size); the screen audit
    // reports the truncation of any other label.
    bool truncatesOnPurpose() const { return truncatesOnPurpose_; }
    void setTruncatesOnPurpose(bool t) { truncatesOnPurpose_ = t; }

    // While one lives, labels draw no text (their backgrounds and the rest
    // of the screen still draw): a picture of what lies behind the texts.
    class LeavingTextOut {
    public:
        LeavingTextOut();
        ~LeavingTextOut();
        LeavingTextOut(const LeavingTextOut&) = delete;
        LeavingTextOut& operator=(const LeavingTextOut&) = delete;
    };

    // The text with the label's own settings under the runs' attributes,
    // its fonts at the scale given.
    gfx::AttributedString effectiveText(double fontScale = 1) const;
    // What the label shows in its bounds now: the share of the font size it
    // draws with, the text (with "…" where it is shortened), its lines, and
    // whether text was left out.
    double actualScaleFactor() const;
    std::string displayedText() const;
    int displayedLineCount() const;
    bool isTruncated() const;
    // All of it at once, for one layout of the text instead of one each,
    // with where the lines stand in the bounds (they may reach beyond) and
    // the characters no face can draw.
    struct Shown {
        double scaleFactor = 1;
        std::string text;
        int lineCount = 0;
        bool truncated = false;
        std::vector<gfx::Rect> lineFrames;
        std::vector<char32_t> charactersWithoutGlyph;
    };
    Shown shown() const;
    // True when the label's last measurement already tells that it shows
    // all of its text on one line at its full size (a label of one line no
    // wider than its bounds); false when that takes laying it out.
    bool showsAllAtFullSize() const;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;
    // A label of several lines without a preferred width wraps at the width
    // it is given.
    bool intrinsicHeightFollowsWidth() const override { return lines_ != 1 && preferredWidth_ <= 0; }
    gfx::Size intrinsicContentSizeForWidth(double width) const override;
    // The text's rectangle in the given bounds, for the given line limit.
    gfx::Rect textRectForBounds(const gfx::Rect& bounds, int numberOfLines) const;
    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;

protected:
    bool defaultIsAccessibilityElement() const override { return true; }
    std::optional<std::string> defaultAccessibilityLabel() const override;
    std::uint64_t defaultAccessibilityTraits() const override;
    void textChanged();

private:
    gfx::TextLayout layoutIn(double width, double fontScale) const;
    // Where the laid-out text stands in the rectangle: vertically centred.
    static gfx::Rect textBoxIn(const gfx::Rect& rect, const gfx::TextLayout& layout);
    gfx::AttributedString attributed_;
    gfx::Font font_;
    gfx::Color textColor_ = gfx::Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    int lines_ = 1;
    gfx::LineBreakMode lineBreak_ = gfx::LineBreakMode::TruncatingTail;
    std::optional<gfx::Color> shadowColor_;
    gfx::Size shadowOffset_{0, -1};
    std::optional<gfx::Color> highlightedColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    bool adjustsFont_ = false;
    double minimumScale_ = 0;
    double preferredWidth_ = 0;
    bool truncatesOnPurpose_ = false;
    // The last size measured: a layout measures a label at the width it
    // has now before the width it gets, and a label whose text and width
    // stay is measured again at every layout pass.
    struct Measured {
        bool valid = false;
        std::uint64_t fonts = 0;
        gfx::Size asked, size;
    };
    mutable Measured measured_;
    // What the label showed last, for the bounds, fonts and fitting it was
    // laid out with: the console and the audits ask a standing screen
    // again and again.
    struct ShownFor {
        std::uint64_t fonts = 0;
        gfx::Rect bounds;
        bool adjustsFont = false;
        double minimumScale = 0;
        bool operator==(const ShownFor&) const = default;
    };
    mutable std::optional<std::pair<ShownFor, Shown>> shown_;
    void forgetMeasurement() {
        measured_.valid = false;
        shown_.reset();
    }
};

std::optional<gfx::TextAlignment> textAlignmentNamed(const std::string& name);
std::optional<gfx::LineBreakMode> lineBreakModeNamed(const std::string& name);

}  // namespace ui
