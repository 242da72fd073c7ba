/*
 * Edits a label's attributed text by taking a copy, changing it and setting it back. The append
 * methods add a run whose font follows from a weight class and pointSize; the spacing methods put
 * attributes over the text already there, so they come after the runs they are to cover. Line
 * spacing and line height each write a whole paragraph style, so of the two the later call wins.
 */
#include "uikit/SimpleAttributed.h"

#include "core/RuntimeSettings.h"
#include "shell/SettingsViewController.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

namespace radio {

namespace {

void append(ui::Label& label, const std::optional<std::string>& text, const ui::ViewClass& weight) {
    if (!text) return;
    gfx::TextAttributes attributes;
    // The size is read before the new text is set, because pointSize applies the larger-fonts
    // factor only while the text is empty. A 15 point label gives its first run 18; the next run
    // then takes 18 too, not 21.6.
    attributes.font = YoxAppearanceHelper::fontForLabelClass(weight, SimpleAttributed::pointSize(label));
    attributes.foregroundColor = label.textColor();
    gfx::AttributedString copy = label.attributedText();
    copy.append(*text, attributes);
    label.setAttributedText(copy);
}

// A paragraph style replaces the one the text had.
void setParagraphStyle(ui::Label& label, gfx::ParagraphStyle style) {
    // Alignment and truncation are filled in each time, since a style without them would lose both
    // when it replaces the old one.
    style.alignment = label.textAlignment();
    style.lineBreakMode = gfx::LineBreakMode::TruncatingTail;
    gfx::TextAttributes attributes;
    attributes.paragraphStyle = style;
    gfx::AttributedString copy = label.attributedText();
    copy.addAttributes(attributes);
    label.setAttributedText(copy);
    label.setNeedsLayout();
}

}  // namespace

void SimpleAttributed::clearAttributedString(ui::Label& label) { label.setAttributedText(gfx::AttributedString()); }

float SimpleAttributed::pointSize(const ui::Label& label) {
    const float size = float(label.font().pointSize());
    // A label of the family that scaled its font already is not scaled twice.
    const auto* family = dynamic_cast<const YoxLabel*>(&label);
    const bool scaled = family && family->fontIsScaled();
    if (SettingsViewController::accesibilityEnabled() && label.attributedText().empty() && !scaled)
        return float(double(size) * YoxLabel::kLargerFontsFactor);
    return size;
}

void SimpleAttributed::appendBoldText(ui::Label& label, const std::optional<std::string>& text) {
    append(label, text, YoxLabelSemiBold::viewClass());
}

void SimpleAttributed::appendBoldItalicText(ui::Label& label, const std::optional<std::string>& text) {
    append(label, text, YoxLabelSemiBoldItalic::viewClass());
}

void SimpleAttributed::appendRegularText(ui::Label& label, const std::optional<std::string>& text) {
    append(label, text, YoxLabelRegular::viewClass());
}

void SimpleAttributed::appendBookText(ui::Label& label, const std::optional<std::string>& text) {
    append(label, text, YoxLabelBook::viewClass());
}

void SimpleAttributed::setLineSpacing(ui::Label& label, float multiple) {
    // The test comes before the edition's factor, so 1.0 leaves the text alone in both editions.
    // At size 20 a multiple of 1.5 gives 10 points of spacing; in the second edition it becomes
    // 1.8 and gives 16.
    if (multiple == 1.0f) return;
    if (RuntimeSettings::isKalo()) multiple = float(double(multiple) * 1.2);
    gfx::ParagraphStyle style;
    style.lineSpacing = (multiple - 1.0f) * pointSize(label);
    setParagraphStyle(label, style);
}

void SimpleAttributed::setLineHeight(ui::Label& label, float height) {
    if (height == 1.0f) return;
    gfx::ParagraphStyle style;
    style.minimumLineHeight = height;
    setParagraphStyle(label, style);
}

// No value means "no change" here: 0 is written as well, which can undo an earlier kerning.
void SimpleAttributed::setLetterSpacing(ui::Label& label, float spacing) {
    gfx::TextAttributes attributes;
    attributes.kern = spacing;
    gfx::AttributedString copy = label.attributedText();
    copy.addAttributes(attributes);
    label.setAttributedText(copy);
    label.setNeedsLayout();
}

void SimpleAttributed::changeFontSizeWithNewSize(ui::Label& label, double size) {
    label.setFont(label.font().withSize(size));
}

}  // namespace radio
