#pragma once

#include "base/NotificationCenter.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class Label;
class PanGestureRecognizer;
class View;
}  // namespace ui

namespace radio {

class ProgramDO;
class ProgramTableViewController;

// The older programme page: one on-demand programme as the list of its
// index points under a header with a back title and the broadcast date.
// The list slides in and out sideways, and a finger can drag it to the
// right to go back. Whoever opens the page gives it what back means.
class ProgramViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(ProgramViewController)
public:
    using Block = std::function<void(const std::shared_ptr<ProgramDO>& program)>;
    static constexpr double kSlideDistance = 400;
    static constexpr double kSlideDuration = 0.5;
    static constexpr double kBackLabelNudge = 6;
    static constexpr double kSnapBackDuration = 0.2;
    // A drag let go beyond this, moving right, goes back.
    static constexpr double kBackThreshold = 30;
    static constexpr double kFooterWidth = 100;

    static std::shared_ptr<ProgramViewController> initWithProgramId(std::string programId, std::string backTitle,
                                                                   Block backBlock, Block finishedLoadingBlock);

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The back arrow keeps to the back title as the header's fonts settle.
    void viewDidLayoutSubviews() override;

    // Back: the back block, with the programme once it is loaded. It always
    // works, whatever the programme's rights.
    void backPressed(ui::Control* sender);
    void animateIn();
    void animateOutOnCompletion(std::function<void(bool finished)> completion);
    void appDidBecomeActive(const base::Notification& notification);
    void programUpdated(const base::Notification& notification);
    void handlePan(ui::PanGestureRecognizer& recognizer);
    // The pan's delegate: others may recognise with it while the list
    // rests, and must wait for it while the list is dragged aside.
    bool shouldRecognizeSimultaneously() const;
    bool shouldBeRequiredToFail() const;

    const std::string& programId() const { return programId_; }
    const std::string& backTitle() const { return backTitle_; }
    const std::shared_ptr<ProgramDO>& program() const { return program_; }
    const std::shared_ptr<ProgramTableViewController>& tableViewController() const { return tableViewController_; }
    bool isSetup() const { return isSetup_; }
    bool directionLockedOnDrag() const { return directionLockedOnDrag_; }
    const std::shared_ptr<ui::PanGestureRecognizer>& panRecognizer() const { return pan_; }

    std::shared_ptr<ui::Label> backLabel() const { return backLabel_.lock(); }
    std::shared_ptr<ui::View> tableViewContainer() const { return tableViewContainer_.lock(); }
    std::shared_ptr<ui::View> todayButton() const { return todayButton_.lock(); }
    std::shared_ptr<ui::Label> dateLabel() const { return dateLabel_.lock(); }
    std::shared_ptr<ui::ImageView> backIcon() const { return backIcon_.lock(); }
    std::shared_ptr<ui::Button> btn() const { return btn_.lock(); }
    const std::shared_ptr<ui::ImageView>& pageGradient() const { return pageGradient_; }

private:
    void setup();
    void placeBackIcon();
    void slideBack();
    std::weak_ptr<ProgramViewController> weakSelf();
    void backAction(ui::Control& sender) { backPressed(&sender); }

    std::weak_ptr<ui::Label> backLabel_;
    std::weak_ptr<ui::View> tableViewContainer_;
    std::weak_ptr<ui::View> todayButton_;
    std::weak_ptr<ui::Label> dateLabel_;
    std::weak_ptr<ui::ImageView> backIcon_;
    std::weak_ptr<ui::Button> btn_;
    std::shared_ptr<ui::ImageView> pageGradient_;

    std::string programId_;
    std::string backTitle_;
    Block backBlock_;
    Block finishedLoadingBlock_;
    std::shared_ptr<ProgramDO> program_;
    std::shared_ptr<ProgramTableViewController> tableViewController_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    bool isSetup_ = false;
    bool directionLockedOnDrag_ = false;
    base::ObserverToken becameActiveObserver_;
};

}  // namespace radio
