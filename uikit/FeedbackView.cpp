/*
 * Shows one of several status messages in a single label that fills the view. Setting a type
 * checks the number, stores it, builds the styled text for it and lays the label out; later layout
 * passes only repeat the last step. Each text is put together from localized pieces with their own
 * face, size and colour, and gets its paragraph style at the end, over the whole string. Both
 * initialisers run the same set-up, so the label exists before a type is set.
 */
#include "uikit/FeedbackView.h"

#include "uikit/HexColor.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "ui/Label.h"

namespace radio {

// There are no outlets to connect, since the label is made in code by setup().
UI_DEFINE_VIEW_CLASS(FeedbackView, ui::View, (void)cls;)

namespace {

std::string localized(const std::string& key) { return base::Bundle::main()->localizedString(key, ""); }

// The edition's face of a label weight class; the label's own font when
// that face is not registered.
std::optional<gfx::Font> faceOf(const ui::ViewClass& cls, double size) {
    return gfx::Font::named(YoxAppearanceHelper::fontNameForClass(cls), size);
}

gfx::TextAttributes styled(const ui::ViewClass& cls, double size, gfx::Color color) {
    gfx::TextAttributes attributes;
    attributes.font = faceOf(cls, size);
    attributes.foregroundColor = color;
    return attributes;
}

// Must run after the last append, because it styles only the text present at that moment. It
// carries just a paragraph style, so the fonts and colours of the pieces are left to the calls
// that set them.
void applyParagraph(gfx::AttributedString& text, double tailIndent, double lineSpacing) {
    gfx::ParagraphStyle style;
    style.firstLineHeadIndent = FeedbackView::kIndent;
    // The first line and the wrapped lines share one indent, which keeps the left edge straight.
    style.headIndent = FeedbackView::kIndent;
    style.tailIndent = tailIndent;
    style.lineSpacing = lineSpacing;
    gfx::TextAttributes paragraph;
    paragraph.paragraphStyle = style;
    text.addAttributes(paragraph);
}

}  // namespace

void FeedbackView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setup();
}

base::ErrorPtr FeedbackView::initWithCoder() {
    if (auto error = ui::View::initWithCoder()) return error;
    // Runs only when the base class has decoded without error; after a failure the view has no
    // label, which is why later methods test textLabel_.
    setup();
    return nullptr;
}

void FeedbackView::setup() {
    setBackgroundColor(gfx::Color::clear());
    textLabel_ = createTextLabelWithFrame(bounds());
    addSubview(textLabel_);
}

std::shared_ptr<ui::Label> FeedbackView::createTextLabelWithFrame(const gfx::Rect& frame) const {
    auto label = ui::View::make<ui::Label>(frame);
    label->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    // Zero sets no limit, so long translations wrap instead of being cut to one line.
    label->setNumberOfLines(0);
    return label;
}

void FeedbackView::setFeedbackTypeWithFeedbacktype(long type) {
    // The range test makes the cast below valid and relies on the waiting type being the lowest
    // value and the no-answer type the highest; a type added outside those bounds would be
    // rejected here. A rejected number clears the stored type but leaves the text on show.
    if (type < FeedbackTypeWaiting || type > FeedbackTypeNoAnswer) {
        feedbackType_.reset();
        return;
    }
    feedbackType_ = static_cast<FeedbackType>(type);
    // Called directly, this method changes the text without touching the stored type.
    updateForFeedbackTypeWithFeedbackType(*feedbackType_);
}

void FeedbackView::updateForFeedbackTypeWithFeedbackType(FeedbackType type) {
    if (textLabel_) textLabel_->setAttributedText(attributedStringForFeedbackTypeWithFeedbackType(type));
    putLabelInCenter();
}

void FeedbackView::layoutSubviews() {
    ui::View::layoutSubviews();
    // Repeated on each layout pass so that the label follows a change of the view's size.
    putLabelInCenter();
}

void FeedbackView::putLabelInCenter() {
    if (!textLabel_) return;
    gfx::Rect frame = textLabel_->frame();
    // The label takes the view's full size first, so the y below works out to 0: for a height of
    // 200, 100 - 100. Its x is kept as it was.
    frame.size = this->frame().size;
    frame.origin.y = this->frame().height() / 2 - frame.height() / 2;
    textLabel_->setFrame(frame);
}

gfx::AttributedString FeedbackView::attributedStringForFeedbackTypeWithFeedbackType(FeedbackType type) {
    switch (type) {
        case FeedbackTypeLatest: return attributedStringForLatest();
        case FeedbackTypeDownloaded: return attributedStringForDownloaded();
        case FeedbackTypeNoAnswer: return attributedStringForNoAnswer();
        // Leaves the switch for the waiting text, which therefore also serves a value that no case
        // names.
        case FeedbackTypeWaiting: break;
    }
    return attributedStringForWaitingFeedback();
}

void FeedbackView::appendStringToMutableAttributedStringWithAttributedString(gfx::AttributedString& text,
                                                                             const std::string& stringToAppend,
                                                                             bool bold, double fontSize) {
    // The old length marks where the new piece begins, so only that piece is styled: 8 characters
    // appended to 20 get their attributes from position 20 for a length of 8.
    const std::size_t start = text.length();
    text.append(stringToAppend, {});
    const auto& cls = bold ? YoxLabelSemiBold::viewClass() : YoxLabelLight::viewClass();
    text.addAttributes(styled(cls, fontSize, gfx::Color::whiteColor()), start, text.length() - start);
}

gfx::AttributedString FeedbackView::attributedStringForWaitingFeedback() {
    gfx::AttributedString text;
    text.append(localized("recommendedprograms.waiting"),
                styled(YoxLabelRegular::viewClass(), 18, gfx::Color::whiteColor()));
    applyParagraph(text, 0, 0);
    return text;
}

gfx::AttributedString FeedbackView::attributedStringForLatest() {
    gfx::AttributedString text;
    // The pieces run on without separators, light and semi-bold in turn, so spaces or line breaks
    // between them have to come from the localized strings.
    appendStringToMutableAttributedStringWithAttributedString(
        text, localized("historylistcontroller.history.placeholder.firstmessage"), false, 15);
    appendStringToMutableAttributedStringWithAttributedString(
        text, localized("historylistcontroller.history.placeholder.firstbold"), true, 15);
    appendStringToMutableAttributedStringWithAttributedString(
        text, localized("historylistcontroller.history.placeholder.secondmessage"), false, 15);
    appendStringToMutableAttributedStringWithAttributedString(
        text, localized("historylistcontroller.history.placeholder.secondbold"), true, 15);
    // The right side gets the left indent negated, and 10 of extra line spacing opens up the
    // longer text.
    applyParagraph(text, -kIndent, 10);
    return text;
}

gfx::AttributedString FeedbackView::attributedStringForDownloaded() {
    gfx::AttributedString text;
    appendStringToMutableAttributedStringWithAttributedString(
        text, localized("historylistcontroller.downloaded.placeholder.firstbold"), true, 15);
    appendStringToMutableAttributedStringWithAttributedString(
        text, localized("historylistcontroller.downloaded.placeholder.firstmessage"), false, 15);
    // Same paragraph settings as the latest-programmes text, so the two placeholders look alike.
    applyParagraph(text, -kIndent, 10);
    return text;
}

gfx::AttributedString FeedbackView::attributedStringForNoAnswer() {
    gfx::AttributedString text;
    // The heading is smaller than the message, 12 against 18, and stands out by its weight and its
    // own colour.
    text.append(localized("recommendedprograms.nocontact.heading"),
                styled(YoxLabelSemiBold::viewClass(), 12, HexColor::initWithHexString("#fff69b")));
    // The line breaks are appended without attributes and get only the paragraph style that is
    // applied to the whole string below.
    text.append("\n\n", {});
    text.append(localized("recommendedprograms.nocontact.message"),
                styled(YoxLabelRegular::viewClass(), 18, gfx::Color::whiteColor()));
    text.append("\n\n\n", {});
    applyParagraph(text, -kIndent, 0);
    return text;
}

}  // namespace radio
