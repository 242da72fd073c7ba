#pragma once

#include "ui/View.h"

#include <memory>
#include <optional>

namespace ui {
class Label;
}

namespace radio {

enum FeedbackType : long {
    FeedbackTypeWaiting = 0,
    FeedbackTypeLatest = 1,
    FeedbackTypeDownloaded = 2,
    FeedbackTypeNoAnswer = 3,
};

// Why a list shows no rows: one of four fixed, localised texts, centred
// vertically over the whole view. No controls of its own.
class FeedbackView : public ui::View {
    UI_VIEW_CLASS(FeedbackView)
public:
    void initWithFrame(const gfx::Rect& frame) override;
    base::ErrorPtr initWithCoder() override;

    // 0 to 3 choose the text; any other value clears the type and leaves
    // the text as it was.
    void setFeedbackTypeWithFeedbacktype(long type);
    std::optional<FeedbackType> feedbackType() const { return feedbackType_; }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

    void layoutSubviews() override;

private:
    void setup();
    void putLabelInCenter();

    std::shared_ptr<ui::Label> textLabel_;
    std::optional<FeedbackType> feedbackType_;
};

}  // namespace radio
