#pragma once

#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace gfx {
class AttributedString;
}
namespace ui {
class Label;
}

namespace radio {

// Why a list shows no rows; the values are what callers pass.
enum FeedbackType : long {
    FeedbackTypeWaiting = 0,
    FeedbackTypeLatest = 1,
    FeedbackTypeDownloaded = 2,
    FeedbackTypeNoAnswer = 3,
};

// A status view without controls: one of four fixed, localised texts,
// chosen by a FeedbackType, vertically centred in the view. A new view
// shows nothing until a type is set.
class FeedbackView : public ui::View {
    UI_VIEW_CLASS(FeedbackView)
public:
    static constexpr double kDefaultFontSize = 18.0;
    static constexpr double kIndent = 40.0;

    // 0 to 3 choose the type and show its text; any other value clears the
    // stored type and leaves the text on screen as it was.
    void setFeedbackTypeWithFeedbacktype(long type);
    const std::optional<FeedbackType>& feedbackType() const { return feedbackType_; }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

    void initWithFrame(const gfx::Rect& frame) override;
    base::ErrorPtr initWithCoder() override;
    void layoutSubviews() override;

    static gfx::AttributedString attributedStringForFeedbackTypeWithFeedbackType(FeedbackType type);
    static gfx::AttributedString attributedStringForNoAnswer();
    static gfx::AttributedString attributedStringForDownloaded();
    static gfx::AttributedString attributedStringForLatest();
    static gfx::AttributedString attributedStringForWaitingFeedback();
    // Appends the text as one piece in the edition's SemiBold (bold) or
    // Light face at the size, in white.
    static void appendStringToMutableAttributedStringWithAttributedString(gfx::AttributedString& text,
                                                                          const std::string& stringToAppend, bool bold,
                                                                          double fontSize = kDefaultFontSize);

private:
    void setup();
    std::shared_ptr<ui::Label> createTextLabelWithFrame(const gfx::Rect& frame) const;
    void updateForFeedbackTypeWithFeedbackType(FeedbackType type);
    void putLabelInCenter();

    std::shared_ptr<ui::Label> textLabel_;
    std::optional<FeedbackType> feedbackType_;
};

}  // namespace radio
