/*
 * Starts the tablet shell where the web view has no engine and checks what is left to show: the
 * offline page's address and title, no load in progress, and one console line about the missing
 * display. Launch settings, screen bounds, analytics and the cast helper are set up before the
 * shell is made, and the clock is advanced before results are read.
 */
#include "shell/RootIpad.h"

#include "playback/AnalyticsManager.h"
#include "playback/ChromecastHelper.h"

#include "base/LaunchSettings.h"
#include "base/SystemConsole.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "web/WebView.h"

#include "support/RadioTest.h"

#include <algorithm>

namespace radio {
namespace {

// The tablet shell where no display is (the tests' own environment): the
// web view has no engine.
class RootIpadTest : public test::RadioTest {};

TEST_F(RootIpadTest, WithoutADisplayTheShellSaysSoOnceAndShowsItsOfflinePage) {
    ASSERT_FALSE(web::WebView::hasEngine());
    base::LaunchSettings::set("idiom", "pad");
    ui::Screen::main()->setBounds(gfx::Rect(0, 0, 820, 1180));
    AnalyticsManager::setupAnalytics();
    ChromecastHelper::shared()->setupChromecast();
    auto window = ui::Window::makeWithScreenBounds();
    auto shell = ui::ViewController::make<RootIpad>();
    window->setRootViewController(shell);
    window->makeKeyAndVisible();
    advance(1);

    const auto& view = *shell->webView();
    EXPECT_EQ(view.url(), std::optional<std::string>(RootIpad::kNoNetPageAddress));
    EXPECT_EQ(view.title(), "Ingen nettforbindelse");
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(view.shownContent(), std::string(RootIpad::kNoNetPageAddress) + " \"Ingen nettforbindelse\" loaded");
    const auto lines = base::SystemConsole::tail();
    // Counting the matches, instead of looking for one, also catches a message written twice.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("No display") != std::string::npos; }), 1)
        << testing::PrintToString(lines);
}

}  // namespace
}  // namespace radio
