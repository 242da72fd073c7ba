#include "pages/live/FrontPageViewController.h"

#include "services/ChannelListManager.h"
#include "services/PlugsManager.h"
#include "services/RecommendedProgramsManager.h"
#include "uikit/SegmentedContainerView.h"

#include "ui/ScrollView.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(FrontPageViewController, ui::ViewController,
    cls.connections().outlet("pagingScrollView", &FrontPageViewController::pagingScrollView_);
)

void FrontPageViewController::refreshContent() {
    ChannelListManager::shared()->forceUpdate();
    RecommendedProgramsManager::fetchRecommendedPrograms();
    PlugsManager::fetchPlugs();
    for (const auto& page : pages_)
        if (auto* refreshable = dynamic_cast<RefreshablePage*>(page.get())) refreshable->refreshContent();
}

void FrontPageViewController::resetToInitial() {
    if (segmented_) segmented_->selectIndex(0);
    if (auto scroll = pagingScrollView()) scroll->setContentOffset({0, 0}, true);
}

void FrontPageViewController::toggleAccessibility(bool hidden) {
    if (segmented_) segmented_->setAccessibilityElementsHidden(hidden);
    if (auto scroll = pagingScrollView()) scroll->setAccessibilityElementsHidden(hidden);
}

}  // namespace radio
