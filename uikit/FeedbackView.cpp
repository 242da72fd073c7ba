#include "uikit/FeedbackView.h"

#include "uikit/HexColor.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "ui/Label.h"
#include "ui/Layer.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(FeedbackView, ui::View)

namespace {

gfx::Font fontOf(const ui::ViewClass& weight, double size) {
    if (auto font = gfx::Font::named(YoxAppearanceHelper::fontNameForClass(weight), size)) return *font;
    return gfx::Font::systemFont(size);
}

std::string text(const char* key) { return base::Bundle::main()->localizedString(key, ""); }

gfx::TextAttributes styled(const ui::ViewClass& weight, double size, gfx::Color color = gfx::Color(1, 1, 1, 1)) {
    gfx::TextAttributes a;
    a.font = fontOf(weight, size);
    a.foregroundColor = color;
    return a;
}

// Appends the piece, in the semi-bold or light weight, white.
void appendPiece(gfx::AttributedString& into, const std::string& piece, bool bold, double size = 18.0) {
    into.append(piece, styled(bold ? YoxLabelSemiBold::viewClass() : YoxLabelLight::viewClass(), size));
}

void applyParagraph(gfx::AttributedString& s, double tailIndent, double lineSpacing) {
    gfx::ParagraphStyle p;
    p.firstLineHeadIndent = 40;
    p.headIndent = 40;
    p.tailIndent = tailIndent;
    p.lineSpacing = lineSpacing;
    gfx::TextAttributes a;
    a.paragraphStyle = p;
    s.addAttributes(a);
}

}  // namespace

void FeedbackView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setup();
}

base::ErrorPtr FeedbackView::initWithCoder() {
    if (auto e = ui::View::initWithCoder()) return e;
    setup();
    return nullptr;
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
    if (!textLabel_) return;
    textLabel_->setAttributedText(attributedStringForFeedbackTypeWithFeedbackType(*feedbackType_));
    putLabelInCenter();
}

void FeedbackView::layoutSubviews() {
    ui::View::layoutSubviews();
    putLabelInCenter();
}

void FeedbackView::putLabelInCenter() {
    if (!textLabel_) return;
    gfx::Rect f = textLabel_->frame();
    f.size = frame().size;
    f.origin.y = frame().height() / 2 - f.height() / 2;
    textLabel_->setFrame(f);
}

gfx::AttributedString FeedbackView::attributedStringForFeedbackTypeWithFeedbackType(FeedbackType type) {
    gfx::AttributedString s;
    switch (type) {
    case FeedbackTypeWaiting:
        s.append(text("recommendedprograms.waiting"), styled(YoxLabelRegular::viewClass(), 18));
        applyParagraph(s, 0, 0);
        break;
    case FeedbackTypeLatest:
        appendPiece(s, text("historylistcontroller.history.placeholder.firstmessage"), false, 15);
        appendPiece(s, text("historylistcontroller.history.placeholder.firstbold"), true, 15);
        appendPiece(s, text("historylistcontroller.history.placeholder.secondmessage"), false, 15);
        appendPiece(s, text("historylistcontroller.history.placeholder.secondbold"), true, 15);
        applyParagraph(s, -40, 10);
        break;
    case FeedbackTypeDownloaded:
        appendPiece(s, text("historylistcontroller.downloaded.placeholder.firstbold"), true, 15);
        appendPiece(s, text("historylistcontroller.downloaded.placeholder.firstmessage"), false, 15);
        applyParagraph(s, -40, 10);
        break;
    case FeedbackTypeNoAnswer:
        s.append(text("recommendedprograms.nocontact.heading"),
                 styled(YoxLabelSemiBold::viewClass(), 12, HexColor::initWithHexString("#fff69b")));
        s.append("\n\n", {});
        s.append(text("recommendedprograms.nocontact.message"), styled(YoxLabelRegular::viewClass(), 18));
        s.append("\n\n\n", {});
        applyParagraph(s, -40, 0);
        break;
    }
    return s;
}

}  // namespace radio
