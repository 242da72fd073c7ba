/*
 * Builds three pages in a paging scroll view and keeps the page selector, the scroll offset and
 * the screen-view tracking in step. The first appearance runs setup, whose steps depend on each
 * other: the scroll view is placed under the selector, and the pages are sized from the scroll
 * view. A tap on the selector scrolls the view, while a finished swipe selects the segment, so
 * either can lead. Both end in updateCurrentPage, which lets the Discover page update its content.
 * pages_, titles_ and the names in pageActionName share one index order and must be changed
 * together.
 */
#include "pages/live/FrontPageViewController.h"

#include "Classes/Pages/Discover/DiscoverViewController.h"
#include "core/RuntimeSettings.h"
#include "pages/live/ChannelListViewController.h"
#include "pages/programs/HistoryListViewController.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "services/ChannelListManager.h"
#include "services/ConnectionManager.h"
#include "services/PlugsManager.h"
#include "services/RecommendedProgramsManager.h"
#include "uikit/ComponentView.h"
#include "uikit/HexColor.h"
#include "uikit/SegmentedContainerView.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "cast/CastContext.h"
#include "cast/DiscoveryManager.h"
#include "net/Reachability.h"
#include "ui/Application.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

#include <cmath>

namespace radio {

// The outlet fills a weak pointer, so the methods that use the scroll view lock it first and do
// nothing when it is gone.
UI_DEFINE_CONTROLLER_CLASS(FrontPageViewController, ui::ViewController,
    cls.connections().outlet("pagingScrollView", &FrontPageViewController::pagingScrollView_);
)

namespace {

// The pages' screen-view and event names, in page order.
std::string pageActionName(long index) {
    // The index comes either from a position in titles_ or from the scroll offset, so the cases
    // must keep the order of both. An index outside 0 to 2 gives an empty name.
    switch (index) {
    case 0: return TrackerActions::LIVE_RADIO();
    case 1: return TrackerActions::MY_CONTENT();
    case 2: return TrackerActions::DISCOVER();
    default: return "";
    }
}

const gfx::Color kBackground = gfx::Color::fromRGBA8(0x1E, 0x1E, 0x1E);

}  // namespace

// Callbacks capture this weak pointer because the controller itself holds the selector and the
// tokens that store them; a strong capture would form a cycle and keep the controller alive.
// sharedFromThis needs a controller that is already owned by a shared_ptr, so this cannot be
// called from a constructor.
std::weak_ptr<FrontPageViewController> FrontPageViewController::weakSelf() {
    return std::static_pointer_cast<FrontPageViewController>(sharedFromThis());
}

// The width of the main screen, not of the view, so the page frames do not depend on a layout pass
// having run.
float FrontPageViewController::pageWidth() const { return float(ui::Screen::main()->bounds().width()); }

// ---- Appearance

void FrontPageViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The page selector sits under the navigation bar, never behind it.
    setEdgesForExtendedLayout(ui::RectEdge::None);
}

// Setup runs once, on the first appearance, while the network check runs on every one. Setup has
// to come first, since goToPage does nothing without a selector.
void FrontPageViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!isSetup_) setup();
    checkNetwork();
}

// Without a network the second page is opened, on every appearance and not just the first. A
// reachable network leaves the current page alone.
void FrontPageViewController::checkNetwork() {
    // The first known status decides; an unknown one waits for the monitor.
    auto decide = [](FrontPageViewController& self) {
        const auto status = net::Reachability::shared()->status();
        if (status == net::Reachability::Status::Unknown) return false;
        if (status == net::Reachability::Status::NotReachable) self.goToPage(1);
        return true;
    };
    // Drops a wait left over from an earlier appearance, so at most one listener is held.
    networkToken_ = base::ObserverToken();
    if (decide(*this)) return;
    auto weak = weakSelf();
    networkToken_ = ConnectionManager::listen([weak, decide](const base::Notification&) {
        auto self = weak.lock();
        if (!self) return;
        // A status that is still unknown keeps the listener for the next notification. Once
        // decided, clearing the token right here would end the observation from inside its own
        // callback, so that is posted to the run loop.
        if (decide(*self)) {
            // Ends the wait after this delivery.
            base::RunLoop::main().post([weak] {
                if (auto self = weak.lock()) self->networkToken_ = base::ObserverToken();
            });
        }
    });
}

void FrontPageViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    CommonTracker::shared()->trackScreen(TrackerActions::FRONTPAGE());
}

// The order matters: the scroll view's frame needs the selector's, createViewControllers fills
// pages_, and setupPages reads both pages_ and the scroll view's height.
void FrontPageViewController::setup() {
    view()->setBackgroundColor(kBackground);
    setupSegmented();
    setupPagingScrollView();
    createViewControllers();
    setupPages();
    setupLogo();
    auto weak = weakSelf();
    // Posted because setup runs inside viewWillAppear; the introduction is presented only after
    // that call has returned.
    base::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) self->showCastIntroduction();
    });
    isSetup_ = true;
    // Returning to the application involves no scrolling, so the visible page is told to update
    // from here. The observation lasts as long as the token member.
    becomeActiveToken_ = base::NotificationCenter::defaultCenter()->observe(
        ui::Application::kDidBecomeActiveNotification, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->updateCurrentPage();
        });
}

void FrontPageViewController::setupSegmented() {
    const auto& bundle = base::Bundle::main();
    titles_ = {bundle->localizedString("frontpage.titlelive"), bundle->localizedString("frontpage.titlemycontent"),
               bundle->localizedString("frontpage.titlediscover")};
    auto weak = weakSelf();
    segmented_ = SegmentedContainerView::viewWithTitles(titles_, pageWidth(), [weak](const std::string& title) {
        if (auto self = weak.lock()) self->selectionChanged(title);
    });
    segmented_->selectIndex(0);
    view()->addSubview(segmented_);
    // The first page is shown without a tap or a swipe, the two paths that report a page, so its
    // screen view is sent here.
    CommonTracker::shared()->trackScreen(TrackerActions::LIVE_RADIO());
    // The selector's colour continues upward over twice its height.
    gfx::Rect frame = segmented_->frame();
    // With a selector at y 0 and 44 points high, the strip becomes 88 points high at y -88, so its
    // lower edge meets the selector's top. The height must be doubled before the origin is worked
    // out from it.
    auto above = ui::View::make(frame);
    if (auto colour = segmented_->backgroundColor()) above->setBackgroundColor(*colour);
    frame.size.height *= 2;
    frame.origin.y = segmented_->frame().y() - frame.height();
    above->setFrame(frame);
    view()->addSubview(above);
}

void FrontPageViewController::setupPagingScrollView() {
    auto scroll = pagingScrollView();
    if (!scroll) return;
    gfx::Rect frame = scroll->frame();
    frame.origin.y = segmented_->frame().maxY();
    // The scroll view fills what is left between the selector and the player at the bottom.
    frame.size.height = view()->frame().height() - frame.origin.y - PlayerContainer::shared()->heightOfPlayer();
    scroll->setFrame(frame);
    scroll->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    auto weak = weakSelf();
    scroll->did_scroll = [weak](ui::ScrollView& s) {
        if (auto self = weak.lock()) self->scrollViewDidScroll(s);
    };
    scroll->did_end_scrolling_animation = [weak](ui::ScrollView& s) {
        if (auto self = weak.lock()) self->scrollViewDidEndScrollingAnimation(s);
    };
    scroll->did_end_decelerating = [weak](ui::ScrollView& s) {
        if (auto self = weak.lock()) self->scrollViewDidEndDecelerating(s);
    };
    // pages_ is still empty during setup, so this width comes to 1 point; createViewControllers
    // sets the full width once the pages exist.
    scroll->setContentSize({double(pageWidth()) * double(pages_.size()) + 1, frame.height()});
    scroll->setAutoresizesSubviews(true);
}

void FrontPageViewController::createViewControllers() {
    auto live = ui::ViewController::make<ChannelListViewController>("ChannelListViewController");
    auto history = ui::ViewController::make<HistoryListViewController>();
    auto discover = ui::ViewController::make<DiscoverViewController>();
    // This order fixes the page indexes: goToPage(1) for a missing network means the history page.
    pages_ = {live, history, discover};
    setChannelListViewController(live);
    if (auto scroll = pagingScrollView())
        scroll->setContentSize({double(pageWidth()) * 3 + 1, scroll->frame().height()});
}

void FrontPageViewController::setupPages() {
    for (const auto& page : pages_) setupPage(page);
}

// Places a page by its position in pages_: on a screen 375 points wide the third page starts at x
// 750. The child is added before its view and told of the move afterwards, the usual order for
// contained controllers.
void FrontPageViewController::setupPage(const std::shared_ptr<ui::ViewController>& page) {
    auto scroll = pagingScrollView();
    if (!scroll) return;
    long index = 0;
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == page) index = long(i);
    const auto& pageView = page->view();
    pageView->setFrame(gfx::Rect(double(index) * pageWidth(), 0, pageWidth(), scroll->frame().height()));
    pageView->setAutoresizingMask(ui::Autoresizing::FlexibleHeight | ui::Autoresizing::FlexibleRightMargin);
    addChildViewController(page);
    scroll->addSubview(pageView);
    page->didMoveToParentViewController(this);
}

void FrontPageViewController::setupLogo() {
    auto logoView = ComponentView::viewFromNib(RuntimeSettings::isYox() ? "NavigationLogoView" : "NavigationLogoViewKalo");
    if (!logoView) return;
    navigationItem().setTitleView(logoView);
    logoView->setHidden(true);
    std::weak_ptr<ui::View> weakLogo = logoView;
    auto weak = weakSelf();
    // The logo stays hidden for 0.1 s so that the bar can place the title view first;
    // adjustLogoView needs its final x. Both captures are weak, so a screen closed in the meantime
    // is left alone.
    base::RunLoop::main().after(0.1, weak, [weak, weakLogo] {
        auto self = weak.lock();
        auto logo = weakLogo.lock();
        if (self && logo) self->adjustLogoView(logo);
    });
}

void FrontPageViewController::adjustLogoView(const std::shared_ptr<ui::View>& logoView) {
    if (auto* mark = logoView->viewWithTag(kLogoTag)) {
        // The mark sits in the middle of the screen, wherever the bar put the title view.
        mark->setCenter({pageWidth() * 0.5 - logoView->frame().x(), mark->center().y});
    }
    logoView->setHidden(false);
}

// Shows the introduction only when a cast device has been discovered, and tracks it only when the
// call reports that it was really presented.
void FrontPageViewController::showCastIntroduction() {
    auto context = cast::CastContext::sharedInstance();
    if (!context || !context->discoveryManager() || !context->discoveryManager()->hasDiscoveredDevices()) return;
    if (context->presentCastInstructionsViewControllerOnce())
        CommonTracker::shared()->trackEventWithCategory(TrackerCategories::FRONTPAGE(), TrackerActions::CHROMECAST_INTRO(),
                                                        TrackerActions::CHROMECAST_DISPLAYED());
}

// Corrects only the height, for instance after the view's size changes. Layout can run before
// setup has built the selector, hence the early return.
void FrontPageViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    auto scroll = pagingScrollView();
    if (!scroll || !segmented_) return;
    gfx::Rect frame = scroll->frame();
    frame.size.height = view()->frame().height() - segmented_->frame().height() -
                        PlayerContainer::shared()->heightOfPlayer() + view()->bounds().y();
    scroll->setFrame(frame);
}

// ---- Pages

void FrontPageViewController::selectionChanged(const std::string& title) {
    // The selector reports a title, which is turned back into an index for tracking; an unknown
    // title is not tracked. The scrolling below relies on the selector's own selected index
    // instead.
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        if (titles_[i] != title) continue;
        const auto name = pageActionName(long(i));
        CommonTracker::shared()->trackScreen(name);
        CommonTracker::shared()->trackEventWithCategory(TrackerCategories::FRONTPAGE(), TrackerActions::FRONTPAGE_CLICK(), name);
        break;
    }
    segmentedChanged();
}

void FrontPageViewController::segmentedChanged() {
    auto scroll = pagingScrollView();
    if (!scroll || !segmented_) return;
    const long long index = segmented_->selectedIndex();
    if (index == SegmentedContainerView::kNotFound) return;
    // Index 2 at a width of 375 scrolls to x 750. The kNotFound test above keeps that marker from
    // being multiplied into an offset.
    scroll->setContentOffset({scroll->frame().width() * double(index), 0}, true);
}

void FrontPageViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (segmented_) segmented_->updateMarker(scrollView);
}

void FrontPageViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) { updateCurrentPage(); }

// Only a swipe ends here with tracking; it also has to move the selection, which a tap has already
// done.
void FrontPageViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double width = scrollView.frame().width();
    // Truncation gives the page at the left edge: 750 / 375 is page 2, and a slight pull to -10
    // still gives 0. A zero width falls back to page 0 instead of dividing.
    const long index = width > 0 ? long(std::trunc(scrollView.contentOffset().x / width)) : 0;
    if (segmented_ && index >= 0) segmented_->selectIndex(std::size_t(index));
    if (index >= 0 && index <= 2) {
        const auto name = pageActionName(index);
        CommonTracker::shared()->trackScreen(name);
        CommonTracker::shared()->trackEventWithCategory(TrackerCategories::FRONTPAGE(), TrackerActions::FRONTPAGE_SWIPE(), name);
    }
    updateCurrentPage();
}

void FrontPageViewController::updateCurrentPage() {
    auto scroll = pagingScrollView();
    if (!scroll) return;
    const double width = scroll->frame().width();
    if (width <= 0) return;
    // Adding half a width rounds to the nearest page: at a width of 375, offset 180 gives 367.5 /
    // 375, page 0, while offset 200 gives 387.5 / 375, page 1.
    const long index = long(std::trunc((width * 0.5 + scroll->contentOffset().x) / width));
    if (index < 0 || index >= long(pages_.size())) return;
    if (auto* discover = dynamic_cast<DiscoverViewController*>(pages_[std::size_t(index)].get())) discover->updateContent();
}

// The segment is selected first because segmentedChanged takes the target page from the selector.
// Before setup the request is dropped, not remembered.
void FrontPageViewController::goToPage(long index) {
    if (!segmented_ || index < 0) return;
    segmented_->selectIndex(std::size_t(index));
    segmentedChanged();
}

// ---- Requests of the root controller

void FrontPageViewController::refreshContent() {
    ChannelListManager::shared()->forceUpdate();
    RecommendedProgramsManager::fetchRecommendedPrograms();
    PlugsManager::fetchPlugs();
    // Pages that do not implement RefreshablePage are passed over, and before setup the list is
    // empty, so only the three fetches above happen.
    for (const auto& page : pages_)
        if (auto* refreshable = dynamic_cast<RefreshablePage*>(page.get())) refreshable->refreshContent();
}

void FrontPageViewController::resetToInitial() { goToPage(0); }

void FrontPageViewController::toggleAccessibility(bool hidden) {
    if (segmented_) segmented_->setAccessibilityElementsHidden(hidden);
    if (auto scroll = pagingScrollView()) scroll->setAccessibilityElementsHidden(hidden);
}

}  // namespace radio
