#include "uikit/FeedbackView.h"

#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "ui/Label.h"

#include <string>

namespace radio {

UI_DEFINE_VIEW_CLASS(FeedbackView, ui::View)

namespace {

std::string localized(const char* key) { return base::Bundle::main()->localizedString(key); }

// The status texts as one run each: the heading and the message of the
// no-answer text, the history and downloads placeholders joined as written.
std::string textFor(FeedbackType type) {
    switch (type) {
    case FeedbackTypeWaiting: return localized("recommendedprograms.waiting");
    case FeedbackTypeLatest:
        return localized("historylistcontroller.history.placeholder.firstmessage") +
               localized("historylistcontroller.history.placeholder.firstbold") +
               localized("historylistcontroller.history.placeholder.secondmessage") +
               localized("historylistcontroller.history.placeholder.secondbold");
    case FeedbackTypeDownloaded:
        return localized("historylistcontroller.downloaded.placeholder.firstbold") +
               localized("historylistcontroller.downloaded.placeholder.firstmessage");
    case FeedbackTypeNoAnswer:
        return localized("recommendedprograms.nocontact.heading") + "\n\n" +
               localized("recommendedprograms.nocontact.message") + "\n\n\n";
    }
    return "";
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
    textLabel_->setTextColor(gfx::Color::whiteColor());
    if (auto font = YoxAppearanceHelper::fontForLabelClass(YoxLabelRegular::viewClass(), 18)) textLabel_->setFont(*font);
    addSubview(textLabel_);
}

void FeedbackView::setFeedbackTypeWithFeedbacktype(long type) {
    if (type < FeedbackTypeWaiting || type > FeedbackTypeNoAnswer) {
        feedbackType_.reset();
        return;
    }
    feedbackType_ = FeedbackType(type);
    textLabel_->setText(textFor(*feedbackType_));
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
