#pragma once

#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"

#include "analytics/WebAnalytics.h"
#include "support/RadioTest.h"
#include "support/Screen.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/ViewTree.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace radio::test {

// A screen of the application as a person sees it: the root controller in
// the key window with the screen the only one of its navigation stack (as
// the side menu makes it), on a phone of the size a case asks for.
class ScreenTest : public RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // As the launch does, before anything is drawn or measured.
        registerBundleFonts();
        CommonTracker::shared()->setupAnalytics();
    }
    void TearDown() override {
        closeWindow();
        RadioTest::TearDown();
    }
    // The window goes; the next screen shown opens a new one.
    void closeWindow() { window_.reset(); }

    // Shows the screen, settled, on a phone of the size.
    template <class T>
    std::shared_ptr<T> show(std::shared_ptr<T> screen, gfx::Size phone = {375, 667}) {
        if (!window_) {
            ui::Screen::main()->setBounds(gfx::Rect({0, 0}, phone));
            PlayerContainer::shared();
            window_ = ui::Window::makeWithScreenBounds();
            window_->setRootViewController(RootViewController::shared());
            window_->makeKeyAndVisible();
            settle();
        }
        navigation().setViewControllers({screen}, false);
        navigation().setNavigationBarHidden(false, false);
        settle();
        return screen;
    }
    static RadioNavigationController& navigation() { return *RootViewController::shared()->navigationController(); }
    ui::Window& window() { return *window_; }

    // What is due runs, and animations and transitions finish.
    void settle() { advance(1.0); }

    // A finger on the view a person finds by its label, text or path
    // (a failure when the screen does not let the tap through), then the
    // screen settles.
    bool tap(const std::string& what) {
        const bool done = test::tap(what);
        settle();
        return done;
    }
    // The same on a view the test holds, named by its path.
    bool tap(ui::View& view) {
        if (!view.window()) return false;
        return tap(ui::ViewTree::pathOf(*window_, view));
    }
    // A finger held still on the view for the seconds, then lifted.
    bool hold(const std::string& what, double seconds) {
        const bool done = test::hold(what, seconds);
        settle();
        return done;
    }

    // The analytics events recorded so far, "category/action/label" each.
    static std::vector<std::string> events() {
        std::vector<std::string> out;
        auto tracker = analytics::WebAnalytics::shared()->defaultTracker();
        if (!tracker) return out;
        for (const auto& hit : tracker->sentHits())
            if (hit.type == analytics::Hit::Type::Event)
                out.push_back(hit.category + "/" + hit.action + (hit.label ? "/" + *hit.label : ""));
        return out;
    }

private:
    std::shared_ptr<ui::Window> window_;
};

}  // namespace radio::test
