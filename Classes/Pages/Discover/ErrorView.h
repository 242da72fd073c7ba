#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
}

namespace radio {

class YoxLabelBold;
class YoxLabelRegular;

// The error panel of the newer screens: a bold header line, a message line
// and a pill-shaped try-again button, centred on a transparent view. It
// has no texts of its own: the screen that shows it sets the header's and
// the message's text and the button's title, places and sizes it (its
// content is centred on it) and gives it the action to run.
class ErrorView : public ui::View {
    UI_VIEW_CLASS(ErrorView)
public:
    ErrorView();
    void initWithFrame(const gfx::Rect& frame) override;
    // The panel is built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    const std::shared_ptr<YoxLabelBold>& headerLabel() const { return headerLabel_; }
    const std::shared_ptr<YoxLabelRegular>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<ui::Button>& tryAgainButton() const { return tryAgainButton_; }

    // Run at each tap of the button, as it stands at that moment; an owner
    // that sets it holds itself weakly in it.
    const std::function<void()>& onTryAgain() const { return onTryAgain_; }
    void setOnTryAgain(std::function<void()> action) { onTryAgain_ = std::move(action); }

    // The button's action.
    void tryAgain();

private:
    void setupViews();
    void styleTryAgainButton();

    std::shared_ptr<YoxLabelBold> headerLabel_;
    std::shared_ptr<YoxLabelRegular> messageLabel_;
    std::shared_ptr<ui::Button> tryAgainButton_;
    std::function<void()> onTryAgain_ = [] {};
};

}  // namespace radio
