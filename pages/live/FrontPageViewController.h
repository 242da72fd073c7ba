#pragma once

#include "uikit/RefreshablePage.h"

#include "base/NotificationCenter.h"
#include "rx/ObservableProperty.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ScrollView;
}

namespace radio {

class ChannelListViewController;
class SegmentedContainerView;

// The first screen and the root of the navigation stack: its pages (the
// live channel list, my content, Discover) side by side in a paging scroll
// view under a segmented page selector.
class FrontPageViewController : public ui::ViewController, public RefreshablePage {
    UI_CONTROLLER_CLASS(FrontPageViewController)
public:
    // The paging scroll view of the interface file.
    std::shared_ptr<ui::ScrollView> pagingScrollView() const { return pagingScrollView_.lock(); }
    // The page selector; none until the pages are built.
    const std::shared_ptr<SegmentedContainerView>& segmented() const { return segmented_; }
    // The page controllers in page order; empty until they are built.
    const std::vector<std::shared_ptr<ui::ViewController>>& pages() const { return pages_; }
    // The localised segment titles in page order.
    const std::vector<std::string>& titles() const { return titles_; }
    bool isSetup() const { return isSetup_; }

    // The first page, which the root controller forwards channel requests
    // to; none until the pages are built. Observed for its first value.
    const std::shared_ptr<ChannelListViewController>& channelListViewController() const {
        return channelListViewController_.get();
    }
    const rx::ObservableProperty<std::shared_ptr<ChannelListViewController>>& channelListViewControllerProperty() const {
        return channelListViewController_;
    }
    void setChannelListViewController(std::shared_ptr<ChannelListViewController> controller) {
        channelListViewController_.set(std::move(controller));
    }

    // Fetches the channel list, the plugs and the recommended programmes
    // again, then refreshes every page that can be refreshed.
    void refreshContent() override;
    // Selects the page and scrolls to it, animated, without tracking.
    void goToPage(long index);
    // Back to the first page, as when the application started.
    void resetToInitial();
    // Hides the page selector and the pages from VoiceOver while the flag is set.
    void toggleAccessibility(bool hidden);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The paging scroll view's delegate.
    void scrollViewDidScroll(ui::ScrollView& scrollView);
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView);
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView);
    // The page whose middle is nearest hears updateContent, when it has one.
    void updateCurrentPage();
    void segmentedChanged();

    static constexpr int kLogoTag = 10;

private:
    std::weak_ptr<FrontPageViewController> weakSelf();
    void setup();
    void setupSegmented();
    void setupPagingScrollView();
    void createViewControllers();
    void setupPages();
    void setupPage(const std::shared_ptr<ui::ViewController>& page);
    void setupLogo();
    void adjustLogoView(const std::shared_ptr<ui::View>& logoView);
    void showCastIntroduction();
    void checkNetwork();
    void selectionChanged(const std::string& title);
    float pageWidth() const;

    std::weak_ptr<ui::ScrollView> pagingScrollView_;
    std::shared_ptr<SegmentedContainerView> segmented_;
    rx::ObservableProperty<std::shared_ptr<ChannelListViewController>> channelListViewController_;
    std::vector<std::shared_ptr<ui::ViewController>> pages_;
    std::vector<std::string> titles_;
    bool isSetup_ = false;

    base::ObserverToken becomeActiveToken_;
    // Waits for the network status while it is not yet known.
    base::ObserverToken networkToken_;
};

}  // namespace radio
