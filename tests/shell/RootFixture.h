#pragma once

#include "pages/live/FrontPageViewController.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/RefreshablePage.h"

#include "analytics/WebAnalytics.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

#include "support/RadioTest.h"
#include "support/Screen.h"

#include <algorithm>
#include <string>
#include <vector>

namespace radio::test {

// A screen that counts its refreshes, to stand as the stack's root.
class RefreshCountingPage : public ui::ViewController, public RefreshablePage {
public:
    void refreshContent() override { ++refreshes; }
    int refreshes = 0;
};

// The root controller on the key window, as the application shows it, with
// the analytics client set up so that screen views and events are recorded.
class RootFixture : public RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // As the launch does, before anything is measured or drawn.
        registerBundleFonts();
        CommonTracker::shared()->setupAnalytics();
        beforeRootLoads();
        PlayerContainer::shared();
        window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(RootViewController::shared());
        window->makeKeyAndVisible();
        advance(1);
    }
    void TearDown() override {
        window.reset();
        RadioTest::TearDown();
    }
    // What must stand before the root's view is built (the cast context).
    virtual void beforeRootLoads() {}

    static RootViewController& root() { return *RootViewController::shared(); }
    static RadioNavigationController& nav() { return *root().navigationController(); }
    static ui::ScrollView& panView() { return *root().panView(); }
    static std::shared_ptr<ui::ViewController> stackRoot() { return nav().viewControllers().front(); }
    template <class T>
    static bool rootIs() {
        return nav().viewControllers().size() == 1 && &stackRoot()->isa() == &T::controllerClass();
    }

    // Screen views and events recorded, as "screen Name" and "Category/Action/Label".
    static std::vector<std::string> analytics() {
        std::vector<std::string> out;
        auto tracker = ::analytics::WebAnalytics::shared()->defaultTracker();
        if (!tracker) return out;
        for (const auto& hit : tracker->sentHits()) {
            if (hit.type == ::analytics::Hit::Type::ScreenView) out.push_back("screen " + hit.screenName.value_or(""));
            else out.push_back(hit.category + "/" + hit.action + "/" + hit.label.value_or(""));
        }
        return out;
    }

    // How long the running animation of the view's property lasts; 0 when none runs.
    static double animationDuration(ui::View& view, const std::string& keyPath) {
        for (const auto& key : view.layer()->animationKeys())
            if (key.size() >= keyPath.size() && key.compare(key.size() - keyPath.size(), keyPath.size(), keyPath) == 0)
                return view.layer()->animationForKey(key)->duration();
        return 0;
    }

    // Those recorded after the first `count`.
    static std::vector<std::string> analyticsAfter(std::size_t count) {
        auto all = analytics();
        return std::vector<std::string>(all.begin() + long(std::min(count, all.size())), all.end());
    }

    std::shared_ptr<ui::Window> window;
};

}  // namespace radio::test
