/*
 * When VoiceOver leaves this button, waits a moment and then, if the stack's root is the front
 * page, refreshes its selected page, moves the focus to the burger button and scrolls back to the
 * top. The player bar's fullscreen flag holds back the focus move.
 */
#include "shell/AccessibilityButton.h"

#include "pages/live/FrontPageViewController.h"
#include "playback/PlayerContainer.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/RefreshablePage.h"
#include "uikit/SegmentedContainerView.h"

#include "base/RunLoop.h"
#include "ui/Accessibility.h"
#include "ui/ScrollView.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(AccessibilityButton, ui::Button)

void AccessibilityButton::accessibilityElementDidLoseFocus() {
    ui::Button::accessibilityElementDidLoseFocus();
    const auto& root = RootViewController::shared();
    // Held weakly, so that the delayed work doesn't keep a closed page alive.
    std::weak_ptr<ui::ViewController> stackRoot;
    if (const auto& nav = root->navigationController(); nav && !nav->viewControllers().empty())
        stackRoot = nav->viewControllers().front();
    std::weak_ptr<RootViewController> weakRoot = root;
    base::RunLoop::main().after(kFocusLostDelay, weakRoot, [weakRoot, stackRoot] {
        auto root = weakRoot.lock();
        if (!root) return;
        const auto& bar = PlayerContainer::shared();
        auto front = std::dynamic_pointer_cast<FrontPageViewController>(stackRoot.lock());
        // The bar's right-hand VoiceOver button keeps the focus where it is.
        auto right = bar->rightAccessibiltyButton();
        // Read after the delay, when the focus has had time to reach its next element.
        const bool rightHasFocus = right && ui::Accessibility::focusedElement() == right;
        if (front && !rightHasFocus) {
            const auto& segmented = front->segmented();
            const auto& pages = front->pages();
            // The sign is checked before the cast, since -1 would become a huge index.
            if (segmented && segmented->selectedIndex() >= 0 &&
                static_cast<std::size_t>(segmented->selectedIndex()) < pages.size())
                if (auto* page = dynamic_cast<RefreshablePage*>(pages[std::size_t(segmented->selectedIndex())].get()))
                    page->refreshContent();
            if (!bar->fullscreenOpening())
                ui::Accessibility::post(ui::AccessibilityNotification::ScreenChanged, root->burgerButton());
            // Only the vertical offset is reset; the horizontal one holds the page shown.
            if (auto paging = front->pagingScrollView()) paging->setContentOffset({paging->contentOffset().x, 0});
            if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(front->view()))
                scroll->setContentOffset({0, kFrontPageTopOffset});
        }
        // Cleared whichever branch ran, so one fullscreen opening doesn't suppress later focus
        // moves; it must follow the test above.
        bar->setFullscreenOpening(false);
    });
}

}  // namespace radio
