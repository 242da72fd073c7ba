#include "uikit/FeedbackView.h"

#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

#include "uikit/HexColor.h"

#include "base/Bundle.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/ParagraphStyle.h"
#include "ui/Label.h"

#include <string>

namespace radio {

UI_DEFINE_VIEW_CLASS(FeedbackView, ui::View)

namespace {

std::string localized(const char* key) { return base::Bundle::main()->localizedString(key); }

// A piece in the font of the label weight class at the size, in the colour.
void appendPiece(gfx::AttributedString& text, const std::string& piece, const ui::ViewClass& weight, double size,
                 const gfx::Color& colour) {
    gfx::TextAttributes attributes;
    attributes.font = gfx::Font::named(YoxAppearanceHelper::fontNameForClass(weight), size);
    attributes.foregroundColor = colour;
    text.append(piece, attributes);
}

void applyParagraph(gfx::AttributedString& text, double tailIndent, double lineSpacing) {
    gfx::ParagraphStyle style;
    style.firstLineHeadIndent = 40;
    style.headIndent = 40;
    style.tailIndent = tailIndent;
    style.lineSpacing = lineSpacing;
    gfx::TextAttributes attributes;
    attributes.paragraphStyle = style;
    text.addAttributes(attributes);
}

gfx::AttributedString textFor(FeedbackType type) {
    const gfx::Color white = gfx::Color::whiteColor();
    gfx::AttributedString text;
    switch (type) {
    case FeedbackTypeWaiting:
        appendPiece(text, localized("recommendedprograms.waiting"), YoxLabelRegular::viewClass(), 18, white);
        applyParagraph(text, 0, 0);
        break;
    case FeedbackTypeLatest:
        appendPiece(text, localized("historylistcontroller.history.placeholder.firstmessage"), YoxLabelLight::viewClass(), 15, white);
        appendPiece(text, localized("historylistcontroller.history.placeholder.firstbold"), YoxLabelSemiBold::viewClass(), 15, white);
        appendPiece(text, localized("historylistcontroller.history.placeholder.secondmessage"), YoxLabelLight::viewClass(), 15, white);
        appendPiece(text, localized("historylistcontroller.history.placeholder.secondbold"), YoxLabelSemiBold::viewClass(), 15, white);
        applyParagraph(text, -40, 10);
        break;
    case FeedbackTypeDownloaded:
        appendPiece(text, localized("historylistcontroller.downloaded.placeholder.firstbold"), YoxLabelSemiBold::viewClass(), 15, white);
        appendPiece(text, localized("historylistcontroller.downloaded.placeholder.firstmessage"), YoxLabelLight::viewClass(), 15, white);
        applyParagraph(text, -40, 10);
        break;
    case FeedbackTypeNoAnswer:
        appendPiece(text, localized("recommendedprograms.nocontact.heading"), YoxLabelSemiBold::viewClass(), 12,
                    HexColor::initWithHexString("#fff69b"));
        text.append("\n\n", {});
        appendPiece(text, localized("recommendedprograms.nocontact.message"), YoxLabelRegular::viewClass(), 18, white);
        text.append("\n\n\n", {});
        applyParagraph(text, -40, 0);
        break;
    }
    return text;
}

}  // namespace

void FeedbackView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setup();
}

base::ErrorPtr FeedbackView::initWithCoder() {
    auto error = ui::View::initWithCoder();
    setup();
    return error;
}

void FeedbackView::setup() {
    if (textLabel_) return;
    setBackgroundColor(gfx::Color::clear());
    textLabel_ = ui::View::make<ui::Label>(bounds());
    textLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    textLabel_->setNumberOfLines(0);
    addSubview(textLabel_);
}

void FeedbackView::setFeedbackTypeWithFeedbacktype(long type) {
    if (type < FeedbackTypeWaiting || type > FeedbackTypeNoAnswer) {
        feedbackType_.reset();
        return;
    }
    feedbackType_ = FeedbackType(type);
    textLabel_->setAttributedText(textFor(*feedbackType_));
    putLabelInCenter();
}

void FeedbackView::layoutSubviews() {
    ui::View::layoutSubviews();
    putLabelInCenter();
}

void FeedbackView::putLabelInCenter() {
    if (!textLabel_) return;
    gfx::Rect frame = textLabel_->frame();
    frame.size = this->frame().size;
    frame.origin.y = 0;
    textLabel_->setFrame(frame);
}

}  // namespace radio
