/*
 * Lays out attributed text with Pango and gives line frames, sizes and drawing in points. The
 * setters store a value and throw away what was built; the first query or drawing after that runs
 * build(), and later ones read its results. Pango shapes and breaks the lines, but their vertical
 * positions are worked out here, so that line heights and spacing follow the paragraph style.
 * Alignment comes last, in lineFramesIn, because it depends on the rectangle the text is put in.
 */
#include "gfx/TextLayout.h"

#include "gfx/FontBackend.h"
#include "gfx/FontRegistry.h"
#include "gfx/ImageContext.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {
// Points in Pango's units, kept within what its int fields hold (a width of
// a billion points or NaN would otherwise be undefined as an int).
int pangoUnits(double points) {
    const double units = points * PANGO_SCALE;
    // NaN is the one value that differs from itself. It has to be caught here, as clamp would let
    // it through to lround.
    if (!(units == units)) return 0;
    constexpr double limit = 1 << 30;
    return int(std::lround(std::clamp(units, -limit, limit)));
}
}  // namespace

// The fields up to the alignment are the input and survive reset(); the rest is derived from them.
// It is reached through a pointer, so the const queries can fill it on first use.
struct TextLayout::Impl {
    AttributedString text;
    Font defaultFont;
    Color defaultColor;
    double width = 0;
    int maxLines = 0;
    // While these two are unset, the text's own paragraph style decides.
    std::optional<LineBreakMode> mode;
    std::optional<TextAlignment> alignment;

    // Built on demand.
    bool built = false;
    // The context and the layout are references held here and given up in reset().
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    std::vector<Line> lines;
    // Borrowed from the layout, one for each entry of lines and in the same order; they are valid
    // only as long as the layout is.
    std::vector<PangoLayoutLine*> pangoLines;
    std::vector<double> lineOffsets;  // x of each line before alignment (indents)
    Size size;
    bool truncated = false;
    double layoutWidth = 0;

    Impl(AttributedString t, Font f, Color c) : text(std::move(t)), defaultFont(std::move(f)), defaultColor(c) {}
    ~Impl() { reset(); }
    // May be called at any time, also before anything was built. The line pointers must go
    // together with the layout that owns them. The size and the truncated flag stay behind, and
    // build() clears them.
    void reset() {
        if (layout) g_object_unref(layout);
        if (context) g_object_unref(context);
        layout = nullptr;
        context = nullptr;
        lines.clear();
        pangoLines.clear();
        lineOffsets.clear();
        built = false;
    }
    // The style at the start of the text governs the whole layout, later paragraphs included; a
    // mode or alignment set on the layout wins over it.
    ParagraphStyle paragraph() const {
        auto ps = text.attributesAt(0).paragraphStyle.value_or(ParagraphStyle{});
        if (mode) ps.lineBreakMode = *mode;
        if (alignment) ps.alignment = *alignment;
        return ps;
    }
};

TextLayout::TextLayout(AttributedString text, Font defaultFont, Color defaultColor)
    : impl_(std::make_unique<Impl>(std::move(text), std::move(defaultFont), defaultColor)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs that to delete it. A move
// passes on the pointer with everything built; the object moved from has no Impl and can only be
// destroyed or assigned to.
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

// 0 stands for no width, so lines break only where the text itself does. Negative widths and NaN
// become 0 as well.
void TextLayout::setWidth(double width) {
    impl_->width = width > 0 ? width : 0;
    impl_->reset();
}

// 0 means no limit; negative counts are taken as 0.
void TextLayout::setMaximumNumberOfLines(int lines) {
    impl_->maxLines = std::max(0, lines);
    impl_->reset();
}

void TextLayout::setLineBreakMode(LineBreakMode mode) {
    impl_->mode = mode;
    impl_->reset();
}

void TextLayout::setAlignment(TextAlignment alignment) {
    impl_->alignment = alignment;
    impl_->reset();
}

// Does nothing when the results are current. Empty text counts as built, with no layout, no lines
// and a zero size, so users of the results must be ready for an empty line list.
void TextLayout::build() const {
    Impl& m = *impl_;
    if (m.built) return;
    m.built = true;
    m.truncated = false;
    m.size = {};
    if (m.text.empty()) return;

    const auto& registry = FontRegistry::shared();
    m.context = registry->backend().newContext();
    m.layout = pango_layout_new(m.context);
    const std::string& s = m.text.string();
    // Pango takes the length in bytes of UTF-8, and its attribute and item positions are byte
    // offsets into this same string.
    pango_layout_set_text(m.layout, s.c_str(), int(s.size()));

    PangoFontDescription* base = FontBackend::describe(m.defaultFont.face().get(), m.defaultFont.pointSize());
    pango_layout_set_font_description(m.layout, base);
    // The layout keeps a copy of the description, so ours is freed at once.
    pango_font_description_free(base);

    PangoAttrList* attrs = pango_attr_list_new();
    for (const auto& run : m.text.runs()) {
        // The range has to be set before the insertion, which hands the attribute over to the
        // list; it must not be freed here.
        auto add = [&](PangoAttribute* a) {
            a->start_index = guint(run.location);
            a->end_index = guint(run.location + run.length);
            pango_attr_list_insert(attrs, a);
        };
        const TextAttributes& ta = run.attributes;
        if (ta.font) {
            PangoFontDescription* d = FontBackend::describe(ta.font->face().get(), ta.font->pointSize());
            add(pango_attr_font_desc_new(d));
            pango_font_description_free(d);
        }
        if (ta.kern && *ta.kern != 0) add(pango_attr_letter_spacing_new(pangoUnits(*ta.kern)));
        if (ta.underlineStyle && *ta.underlineStyle != 0) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (ta.baselineOffset && *ta.baselineOffset != 0)
            add(pango_attr_rise_new(pangoUnits(*ta.baselineOffset)));
        // Each run gets a colour, the default one where it names none. Pango's channels have 16
        // bits, so 1.0 becomes 65535, and the alpha is an attribute of its own.
        const Color c = ta.foregroundColor.value_or(m.defaultColor);
        add(pango_attr_foreground_new(guint16(std::lround(c.red() * 65535)), guint16(std::lround(c.green() * 65535)),
                                      guint16(std::lround(c.blue() * 65535))));
        add(pango_attr_foreground_alpha_new(guint16(std::lround(std::clamp(c.alpha(), 0.0, 1.0) * 65535))));
    }
    pango_layout_set_attributes(m.layout, attrs);
    // The layout holds its own reference to the list.
    pango_attr_list_unref(attrs);

    const ParagraphStyle ps = m.paragraph();
    double lineWidth = 0;
    if (m.width > 0) {
        // The space left free at the trailing edge. In a width of 300, a tail indent of 280 and
        // one of -20 both leave 20; with a head indent of 10 the lines then have 270.
        const double trailing = ps.tailIndent > 0 ? m.width - ps.tailIndent : -ps.tailIndent;
        // Indents wider than the text would make this negative, which Pango reads as no width at
        // all; the floor of 1 keeps the wrapping on.
        lineWidth = std::max(1.0, m.width - ps.headIndent - trailing);
        pango_layout_set_width(m.layout, pangoUnits(lineWidth));
    }
    m.layoutWidth = lineWidth;
    pango_layout_set_indent(m.layout, pangoUnits(ps.firstLineHeadIndent - ps.headIndent));
    // Word wrapping still breaks inside a word that is too long for a line by itself.
    pango_layout_set_wrap(m.layout, ps.lineBreakMode == LineBreakMode::CharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ellipsis = PANGO_ELLIPSIZE_NONE;
    if (ps.lineBreakMode == LineBreakMode::TruncatingTail) ellipsis = PANGO_ELLIPSIZE_END;
    if (ps.lineBreakMode == LineBreakMode::TruncatingHead) ellipsis = PANGO_ELLIPSIZE_START;
    if (ps.lineBreakMode == LineBreakMode::TruncatingMiddle) ellipsis = PANGO_ELLIPSIZE_MIDDLE;
    // Shortening needs a width to shorten to. A negative Pango height counts lines for each
    // paragraph, so a text of several paragraphs can still exceed the maximum and is cut below.
    if (m.width > 0 && ellipsis != PANGO_ELLIPSIZE_NONE) {
        pango_layout_set_ellipsize(m.layout, ellipsis);
        // Wrapped lines, with only the last line kept shortened.
        pango_layout_set_height(m.layout, m.maxLines > 0 ? -m.maxLines : G_MININT);
    }

    const int total = pango_layout_get_line_count(m.layout);
    int kept = total;
    if (m.maxLines > 0 && kept > m.maxLines) {
        kept = m.maxLines;
        m.truncated = true;
    }
    // Where Pango itself shortened a line, the line count need not show it.
    if (pango_layout_is_ellipsized(m.layout)) m.truncated = true;

    double y = 0, widest = 0;
    PangoLayoutIter* it = pango_layout_get_iter(m.layout);
    int index = 0;
    do {
        if (index >= kept) break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        const double natural = logical.height / double(PANGO_SCALE);
        // The iterator's baseline is measured from the top of the layout, so the line's own top is
        // taken off.
        const double ascent = (pango_layout_iter_get_baseline(it) - logical.y) / double(PANGO_SCALE);
        double h = natural;
        // The order decides conflicts: the maximum comes last and wins over the minimum. A natural
        // height of 20 with multiple 1.5 becomes 30, and a maximum of 24 brings it to 24.
        if (ps.lineHeightMultiple > 0) h *= ps.lineHeightMultiple;
        if (ps.minimumLineHeight > 0) h = std::max(h, ps.minimumLineHeight);
        if (ps.maximumLineHeight > 0) h = std::min(h, ps.maximumLineHeight);
        if (index > 0) y += ps.lineSpacing;
        const double w = logical.width / double(PANGO_SCALE);
        const double x = index == 0 ? std::max(0.0, ps.firstLineHeadIndent) : ps.headIndent;
        // Extra height goes above the glyphs. A line at y 0 with natural height 20, ascent 15 and
        // h 30 has its baseline at 0 + 10 + 15 = 25, with the usual 5 below it.
        Line line{Rect(x, y, w, h), y + (h - natural) + ascent};
        m.lines.push_back(line);
        m.pangoLines.push_back(pango_layout_iter_get_line_readonly(it));
        m.lineOffsets.push_back(x);
        // The indent counts towards the width of the text.
        widest = std::max(widest, x + w);
        y += h;
        ++index;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    m.size = {widest, y};
}

Size TextLayout::size() const {
    build();
    return impl_->size;
}

// Counts the lines kept, not those cut off by the maximum.
int TextLayout::lineCount() const {
    build();
    return int(impl_->lines.size());
}

bool TextLayout::isTruncated() const {
    build();
    return impl_->truncated;
}

// Puts together the text of the kept lines from Pango's runs, with nothing between the lines.
std::string TextLayout::displayedText() const {
    build();
    const Impl& m = *impl_;
    const std::string& s = m.text.string();
    std::string out;
    for (PangoLayoutLine* line : m.pangoLines) {
        // Runs in the line's order; the ellipsis is a run of its own that
        // stands for the text it leaves out.
        for (GSList* r = line->runs; r; r = r->next) {
            const auto* run = static_cast<const PangoLayoutRun*>(r->data);
            const PangoItem* item = run->item;
            if (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) {
                out += "\u2026";
                continue;
            }
            const auto from = std::size_t(std::max(0, item->offset));
            // substr throws for a start beyond the end, hence the test; the length is held to what
            // is left of the string.
            if (from < s.size()) out += s.substr(from, std::min(std::size_t(std::max(0, item->length)), s.size() - from));
        }
    }
    return out;
}

std::vector<TextLayout::Line> TextLayout::lines() const {
    build();
    return impl_->lines;
}

// Only x depends on the alignment. In a rectangle 200 wide, a line ending at 120 has 80 free and
// moves by 40 when centred, by 80 when right-aligned. A line wider than the rectangle stays at its
// indent, as do justified and natural text.
std::vector<Rect> TextLayout::lineFramesIn(const Rect& rect) const {
    build();
    const Impl& m = *impl_;
    std::vector<Rect> out;
    if (m.lines.empty()) return out;
    const ParagraphStyle ps = m.paragraph();
    for (const Line& line : m.lines) {
        double x = rect.x() + line.frame.x();
        const double free = rect.width() - line.frame.maxX();
        if (free > 0 && ps.alignment == TextAlignment::Center) x += free / 2;
        if (free > 0 && ps.alignment == TextAlignment::Right) x += free;
        out.emplace_back(x, rect.y() + line.frame.y(), line.frame.width(), line.frame.height());
    }
    return out;
}

// Looks at the kept lines only, and lists a character once for each time it occurs.
std::vector<char32_t> TextLayout::charactersWithoutGlyph() const {
    build();
    std::vector<char32_t> out;
    for (PangoLayoutLine* line : impl_->pangoLines)
        for (GSList* r = line->runs; r; r = r->next) {
            const auto* run = static_cast<const PangoLayoutRun*>(r->data);
            const PangoGlyphString* glyphs = run->glyphs;
            for (int i = 0; glyphs && i < glyphs->num_glyphs; ++i) {
                // Masking off the flag leaves the code point. The invalid-input value has the
                // flag's bit set as well, so it needs its own test.
                const PangoGlyph g = glyphs->glyphs[i].glyph;
                // A missing glyph carries its character; the empty glyph
                // of a line break or a control character draws nothing.
                if (g != PANGO_GLYPH_EMPTY && g != PANGO_GLYPH_INVALID_INPUT && (g & PANGO_GLYPH_UNKNOWN_FLAG))
                    out.push_back(char32_t(g & ~PANGO_GLYPH_UNKNOWN_FLAG));
            }
        }
    return out;
}

// Lines are placed one by one instead of drawing the layout whole, since the heights, indents and
// alignment worked out here are unknown to Pango. Nothing is clipped to the rectangle.
void TextLayout::draw(ImageContext& context, const Rect& rect) const {
    build();
    Impl& m = *impl_;
    if (m.lines.empty()) return;
    const std::vector<Rect> frames = lineFramesIn(rect);
    context.draw([&](cairo_t* cr) {
        cairo_new_path(cr);
        for (std::size_t i = 0; i < m.lines.size(); ++i) {
            // Pango draws a line from the left end of its baseline, so y is the baseline, not the
            // top of the frame.
            cairo_move_to(cr, frames[i].x(), rect.y() + m.lines[i].baseline);
            pango_cairo_show_layout_line(cr, m.pangoLines[i]);
        }
    });
}

// No width is set, so nothing wraps; line breaks in the text still make more lines and add to the
// height.
Size TextLayout::singleLineSize(const AttributedString& text, const Font& defaultFont) {
    TextLayout layout(text, defaultFont);
    layout.setLineBreakMode(LineBreakMode::Clipping);
    return layout.size();
}

// The width returned is that of the widest line, indent included, and may be smaller than the
// width given.
Rect TextLayout::boundingRect(const AttributedString& text, double width, const Font& defaultFont, int maximumLines) {
    TextLayout layout(text, defaultFont);
    layout.setWidth(width);
    layout.setMaximumNumberOfLines(maximumLines);
    const Size s = layout.size();
    return Rect(0, 0, s.width, s.height);
}

}  // namespace gfx
