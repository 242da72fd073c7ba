/*
 * Opens the log screen and follows its web view from loading to loaded. Incidents are logged first
 * to show that they do not reach the page, since the log keeps nothing.
 */
#include "core/SystemLog.h"
#include "core/SystemLogVC.h"

#include "web/WebView.h"
#include "support/RadioTest.h"

namespace radio {
namespace {

class SystemLogVCTest : public test::RadioTest {};

TEST_F(SystemLogVCTest, ShowsTheLogAsAPageWithNoBaseAddress) {
    for (int i = 0; i < 3; ++i) SystemLog::shared()->logIncident("GET https://example.org/" + std::to_string(i));
    auto screen = ui::ViewController::make<SystemLogVC>();
    EXPECT_EQ(screen->nibName(), std::optional<std::string>("SystemLogVC")) << "made with no name: the file of its class";
    screen->loadViewIfNeeded();
    auto webView = screen->webView();
    ASSERT_NE(webView, nullptr);
    EXPECT_TRUE(webView->isLoading()) << "the page loads when the view does";
    // The load finishes on the next turn of the main loop, so no time needs to pass.
    advance(0);
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(webView->url(), std::optional<std::string>("about:blank"));
    EXPECT_EQ(webView->title(), "") << "incidents are not recorded, so the page is empty";
}

}  // namespace
}  // namespace radio
