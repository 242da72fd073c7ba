/*
 * Runs one programme page. Its first appearance builds the list, asks for the programme and
 * attaches the drag; the answer then goes to the list, the finished-loading block and the date
 * label. The container's x is the state that all movement shares: 0 means at rest, and the drag,
 * the slides and the gesture rules read or change it. Going back ends in the back block when there
 * is one, otherwise the container slides home.
 */
#include "pages/programs/ProgramViewController.h"

#include "core/IndexPointDO.h"
#include "core/ProgramDO.h"
#include "core/YoxDateFormatter.h"
#include "pages/programs/ProgramTableViewController.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "services/SingleProgramManager.h"

#include "base/SystemConsole.h"
#include "base/TextCase.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

#include <algorithm>
#include <limits>

namespace radio {

// The action goes through backAction, which turns the control reference into the pointer
// backPressed takes; the pan calls backPressed with null instead.
UI_DEFINE_CONTROLLER_CLASS(ProgramViewController, ui::ViewController,
    cls.connections()
        .outlet("backLabel", &ProgramViewController::backLabel_)
        .outlet("tableViewContainer", &ProgramViewController::tableViewContainer_)
        .outlet("todayButton", &ProgramViewController::todayButton_)
        .outlet("dateLabel", &ProgramViewController::dateLabel_)
        .outlet("backIcon", &ProgramViewController::backIcon_)
        .outlet("btn", &ProgramViewController::btn_)
        .outlet("pageGradient", &ProgramViewController::pageGradient_)
        .action("backPressed:", &ProgramViewController::backAction);
)

namespace {

// Relative to the present frame, so a nudge of -6 followed by one of 6 ends where it began.
void moveBy(ui::View& view, double dx) {
    auto f = view.frame();
    view.setFrame({f.x() + dx, f.y(), f.width(), f.height()});
}

void moveTo(ui::View& view, double x) {
    auto f = view.frame();
    view.setFrame({x, f.y(), f.width(), f.height()});
}

}  // namespace

// Only stores what the page needs. No outlet is touched and nothing is fetched before the first
// viewWillAppear.
std::shared_ptr<ProgramViewController> ProgramViewController::initWithProgramId(std::string programId,
                                                                               std::string backTitle, Block backBlock,
                                                                               Block finishedLoadingBlock) {
    auto page = ui::ViewController::make<ProgramViewController>();
    page->programId_ = std::move(programId);
    page->backTitle_ = std::move(backTitle);
    page->backBlock_ = std::move(backBlock);
    page->finishedLoadingBlock_ = std::move(finishedLoadingBlock);
    return page;
}

std::weak_ptr<ProgramViewController> ProgramViewController::weakSelf() {
    return std::static_pointer_cast<ProgramViewController>(sharedFromThis());
}

// Setup runs on the first appearance only. Later ones restart the refresh loop that
// viewDidDisappear stopped, but only when points are listed and no firing is pending.
void ProgramViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!isSetup_) setup();
    // Back on the screen: the list marks the playing point again.
    if (tableViewController_ && tableViewController_->listsIndexPoints() && !tableViewController_->isRefreshing())
        tableViewController_->update();
    CommonTracker::shared()->trackScreen(TrackerActions::PROGRAM());
}

void ProgramViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Off the screen, by whatever road, the list stops refreshing.
    if (tableViewController_) tableViewController_->stopUpdates();
}

void ProgramViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    // Before setup the label does not yet hold the back title, so there is no text width to place
    // the arrow by.
    if (isSetup_) placeBackIcon();
}

void ProgramViewController::setup() {
    // Set before any frame changes, so that a layout pass they cause already places the back
    // arrow.
    isSetup_ = true;
    directionLockedOnDrag_ = false;
    // What the file holds takes the screen's width first: the back arrow and
    // the list are placed once, by the header's final frames.
    view()->setFrame(ui::Screen::main()->bounds());
    if (auto label = backLabel()) {
        label->setText(backTitle_);
        label->setIsAccessibilityElement(false);
    }
    // The button speaks the back title in place of the label, which is hidden from accessibility
    // so the title is not read twice.
    if (auto button = btn()) button->setAccessibilityLabel(backTitle_);
    placeBackIcon();

    // The press block keeps its own copy of the id and so needs no hold on the page. For id "abc"
    // and a point titled "News" it tracks "abc;News"; without a point or title, "abc;".
    const std::string programId = programId_;
    tableViewController_ = ProgramTableViewController::initWithPressBlock(
        [programId](const std::shared_ptr<IndexPointDO>& point, const std::shared_ptr<ProgramDO>&) {
            CommonTracker::shared()->trackEventWithCategory(TrackerCategories::PROGRAM(), TrackerActions::INDEX_PLAY(),
                                                            programId + ";" + (point ? point->title().value_or("") : ""));
        });
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::PROGRAM(), TrackerActions::PROGRAM_SELECT(),
                                                    programId_);
    auto weak = weakSelf();
    // Asked for after the list object exists, so the answer has somewhere to go however soon it
    // comes.
    SingleProgramManager::fetchProgramId(programId_, sharedFromThis(), [weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->programUpdated(n);
    });

    auto container = tableViewContainer();
    const double headerHeight = todayButton() ? todayButton()->frame().height() : 0;
    if (container) {
        auto& table = *tableViewController_->tableView();
        const double width = ProgramTableViewController::pageWidth();
        // The list fills the container below the header: a container 600 high with a header of 44
        // gives y 44 and height 556. The height stops at 0 when the header is the taller, and
        // without a today button the list starts at the top.
        table.setFrame({0, headerHeight, width, std::max(0.0, container->frame().height() - headerHeight)});
        table.setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
        // The last rows clear the mini-player.
        table.setTableFooterView(ui::View::make(gfx::Rect(0, 0, kFooterWidth, PlayerContainer::shared()->heightOfPlayer())));
        container->addSubview(tableViewController_->tableView());
        if (pageGradient_) {
            // Outside the page, at its left: it shows while the page is dragged aside.
            const auto f = pageGradient_->frame();
            // As a child of the container it moves along with it, so its right edge stays on the
            // page's left edge during a drag.
            pageGradient_->setFrame({-f.width(), headerHeight, f.width(), std::max(0.0, container->frame().height() - headerHeight)});
            pageGradient_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
            container->addSubview(pageGradient_);
        }
    }

    pan_ = std::make_shared<ui::PanGestureRecognizer>();
    pan_->addTarget(this, [weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) self->handlePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
    });
    pan_->should_recognize_simultaneously = [weak](ui::GestureRecognizer&, ui::GestureRecognizer&) {
        auto self = weak.lock();
        return self && self->shouldRecognizeSimultaneously();
    };
    pan_->should_be_required_to_fail_by = [weak](ui::GestureRecognizer&, ui::GestureRecognizer&) {
        auto self = weak.lock();
        return self && self->shouldBeRequiredToFail();
    };
    view()->addGestureRecognizer(pan_);

    becameActiveObserver_ = base::NotificationCenter::defaultCenter()->observe(
        ui::Application::kDidBecomeActiveNotification, [weak](const base::Notification& n) {
            if (auto self = weak.lock()) self->appDidBecomeActive(n);
        });
}

// The text is taken as centred in its label, and the arrow ends where the text begins. With the
// label at x 40, 200 wide, and text of 120, that is 40 + 100 - 60 = 80, so an arrow 20 wide goes
// to x 60. Text wider than the label counts as the label's width. The arrow's own x is not used,
// so repeated calls do not make it drift.
void ProgramViewController::placeBackIcon() {
    auto label = backLabel();
    auto icon = backIcon();
    if (!label || !icon) return;
    const auto f = label->frame();
    const double needed = std::min(f.width(), label->sizeThatFits({std::numeric_limits<double>::max(), f.height()}).width);
    const double right = f.x() + f.width() / 2 - needed / 2;
    const auto i = icon->frame();
    icon->setFrame({right - i.width(), i.y(), i.width(), i.height()});
}

// ---- The answer

void ProgramViewController::programUpdated(const base::Notification& notification) {
    if (SingleProgramManager::isError(notification.userInfo)) {
        base::SystemConsole::log("ERROR in programViewController");
        // Not a loader for good: the listener learns there was no answer.
        if (tableViewController_) tableViewController_->programFailed();
    } else if (auto program = std::dynamic_pointer_cast<ProgramDO>(SingleProgramManager::data(notification.userInfo).object())) {
        // Stored before the blocks run, since backPressed hands out the same field.
        program_ = program;
        if (tableViewController_) tableViewController_->programUpdated(program_);
        if (finishedLoadingBlock_) finishedLoadingBlock_(program_);
    } else if (tableViewController_) {
        // An answer that is no error but holds no programme counts as a failure too, so the loader
        // still goes.
        tableViewController_->programFailed();
    }
    // Runs after a failure as well, with program_ as it was, null if nothing has loaded. A missing
    // date leaves the label empty.
    if (auto label = dateLabel()) {
        label->setText(base::TextCase::uppercased(YoxDateFormatter::programDayAndDate(program_).value_or("")));
        label->setAccessibilityLabel(YoxDateFormatter::programDayAndDateWithMonthName(program_));
    }
}

// ---- Back

void ProgramViewController::backPressed(ui::Control*) {
    if (backBlock_) {
        // The block gets null while no programme is loaded. The page does not move itself here;
        // what follows is up to the block.
        backBlock_(program_);
        return;
    }
    // With nowhere to go back to, the page stays where it was.
    slideBack();
}

// Sets x to 0 outright instead of moving by a distance, so it works from wherever the drag left
// the container.
void ProgramViewController::slideBack() {
    std::weak_ptr<ui::View> weakContainer = tableViewContainer();
    ui::View::animate(kSnapBackDuration, [weakContainer] {
        if (auto c = weakContainer.lock()) moveTo(*c, 0);
    });
}

// A drag cut short by leaving the app could leave the container aside; this brings it home.
void ProgramViewController::appDidBecomeActive(const base::Notification&) { slideBack(); }

void ProgramViewController::animateIn() {
    auto container = tableViewContainer();
    auto label = backLabel();
    // The starting state is set outside the animation, so the slide has somewhere to come from:
    // the container goes from 400 to 0. The label moves 6 left and back, so it must stand at its
    // normal place when this is called.
    if (container) moveTo(*container, kSlideDistance);
    if (label) moveBy(*label, -kBackLabelNudge);
    view()->setAlpha(0);
    std::weak_ptr<ui::View> weakView = view();
    std::weak_ptr<ui::View> weakContainer = container;
    std::weak_ptr<ui::Label> weakLabel = label;
    ui::View::animate(kSlideDuration, [weakView, weakContainer, weakLabel] {
        if (auto v = weakView.lock()) v->setAlpha(1);
        if (auto l = weakLabel.lock()) moveBy(*l, kBackLabelNudge);
        if (auto c = weakContainer.lock()) moveBy(*c, -kSlideDistance);
    });
}

void ProgramViewController::animateOutOnCompletion(std::function<void(bool finished)> completion) {
    std::weak_ptr<ui::View> weakContainer = tableViewContainer();
    std::weak_ptr<ui::Label> weakLabel = backLabel();
    // The container moves 400 on from where it stands, so one dragged to 50 leaves for 450. The
    // completion may be empty, and is told whether the animation finished.
    ui::View::animate(
        kSlideDuration,
        [weakContainer, weakLabel] {
            if (auto l = weakLabel.lock()) moveBy(*l, -kBackLabelNudge);
            if (auto c = weakContainer.lock()) moveBy(*c, kSlideDistance);
        },
        [completion = std::move(completion)](bool finished) {
            if (completion) completion(finished);
        });
}

// ---- Dragging back

bool ProgramViewController::shouldRecognizeSimultaneously() const {
    // At rest the list's own scrolling can run beside the pan; once the container is aside,
    // shouldBeRequiredToFail makes the others wait.
    auto container = tableViewContainer();
    return container && container->frame().x() == 0;
}

bool ProgramViewController::shouldBeRequiredToFail() const {
    auto container = tableViewContainer();
    return container && container->frame().x() != 0;
}

void ProgramViewController::handlePan(ui::PanGestureRecognizer& recognizer) {
    auto container = tableViewContainer();
    if (!container) return;
    const auto translation = recognizer.translationInView(view().get());
    const double left = container->frame().x();
    // A step that would carry the container past its resting place is dropped whole: at x 20, a
    // step of -30 leaves it at 20.
    double dx = left + translation.x < 0 ? 0 : translation.x;
    // A drag that starts up or down while the page rests never moves it
    // sideways, until the finger lifts.
    if (translation.y != 0 && left == 0) directionLockedOnDrag_ = true;
    if (directionLockedOnDrag_) dx = 0;
    container->setCenter({container->center().x + dx, container->center().y});
    const auto state = recognizer.state();
    if (state == ui::GestureState::Ended || state == ui::GestureState::Cancelled) {
        directionLockedOnDrag_ = false;
        // Tested after the last step is applied. At x 31 and moving right the page goes back; at
        // exactly 30, moving left or on a cancelled drag it slides home.
        if (state == ui::GestureState::Ended && container->frame().x() > kBackThreshold &&
            recognizer.velocityInView(view().get()).x > 0)
            backPressed(nullptr);
        else
            slideBack();
    }
    // Zeroed so that the next call gets only the new step. Otherwise two moves of 10 would arrive
    // as 10 and 20 and shift the container by 30.
    recognizer.setTranslation({0, 0}, view().get());
}

}  // namespace radio
