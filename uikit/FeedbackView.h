#pragma once

#include "gfx/AttributedString.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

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

// The status text of a list without rows: content on its way, an empty
// history or downloads list, or no answer from the web service. One of four
// fixed, localised texts, vertically centred; no controls.
class FeedbackView : public ui::View {
    UI_VIEW_CLASS(FeedbackView)
public:
    // 0 to 3 choose the text; any other value forgets the type and leaves
    // the text as it is.
    void setFeedbackTypeWithFeedbacktype(long type);
    std::optional<FeedbackType> feedbackType() const { return feedbackType_; }

    void initWithFrame(const gfx::Rect& frame) override;
    base::ErrorPtr initWithCoder() override;
    void layoutSubviews() override;

    static gfx::AttributedString attributedStringForFeedbackTypeWithFeedbackType(FeedbackType type);
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

private:
    void setup();
    void putLabelInCenter();

    std::shared_ptr<ui::Label> textLabel_;
    std::optional<FeedbackType> feedbackType_;
};

}  // namespace radio
