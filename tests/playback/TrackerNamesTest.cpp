/*
 * Pins the exact text behind each tracker category and action. Two tables pair a function with the
 * text it must return, and a single test calls every function and compares. These texts are the
 * first two parts of an event, as in "Odm-player/Forward/" followed by an id, so a changed letter
 * would put the same user action under a different name in the statistics. To change a text on
 * purpose, change its row along with the function.
 */
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

namespace radio {
namespace {

// Holds the function itself and not its result, so nothing is called while the tables are being
// initialised and no row depends on the order in which static objects are set up. The type also
// fixes the form of a name: a static function without arguments that returns a string. The
// comparison is by content, since a std::string is compared with the expected literal.
struct Name {
    std::string (*text)();
    const char* expected;
};

// Every text as the analytics service receives it, misspellings included.
const Name categories[] = {
    {&TrackerCategories::GUI, "GUI"},
    {&TrackerCategories::FRONTPAGE, "Frontpage"},
    {&TrackerCategories::DISCOVER, "Discover"},
    {&TrackerCategories::ALL_PROGRAMS, "All-programs"},
    {&TrackerCategories::RADIO_GUIDE, "Radio-guide"},
    {&TrackerCategories::SERIES, "Series"},
    {&TrackerCategories::PROGRAM, "Program"},
    {&TrackerCategories::SETTINGS, "Settings"},
    {&TrackerCategories::LIVE, "Live"},
    {&TrackerCategories::LIVE_PLAYER, "Live-player"},
    {&TrackerCategories::ON_DEMAND_PLAYER, "Odm-player"},
    {&TrackerCategories::APP, "App"},
    {&TrackerCategories::PAGE, "Page"},
    {&TrackerCategories::PLAY, "Play"},
    {&TrackerCategories::ON_DEMAND_START_TIME, "ODM-start-time"},
    {&TrackerCategories::LIVE_START_TIME, "Live-start-time"},
    {&TrackerCategories::ON_DEMAND_PROGRESS, "ODM-progress"},
    {&TrackerCategories::LIVE_PROGRESS, "Live-progress"},
    {&TrackerCategories::ON_DEMAND_CATEGORY, "ODM-category"},
    {&TrackerCategories::WILDCARD, "*"},
    {&TrackerCategories::EXPANDED_CONTROLS, "Expanded-controls"},
    {&TrackerCategories::MY_CONTENT, "My-content"},
};

// A text cannot be worked out from its function's name: MAXIMIZED gives "Front", FROM_LIVE gives
// "Live" and DISCOVER gives "Discvocer". Some texts, such as "Series", "Settings" and "Play", also
// occur among the categories, so a text has a clear meaning only together with its place in the
// event. The text of PLAY_DOWNLOADED_NO_INTERNET doubles as the key of a counter in the user
// defaults; renaming it would start that count again from zero on devices that already hold one.
const Name actions[] = {
    {&TrackerActions::DISTRICT, "District"},
    {&TrackerActions::SELECT_LOCAL, "Select-local"},
    {&TrackerActions::FRONTPAGE, "Frontpage"},
    {&TrackerActions::FRONTPAGE_SWIPE, "Frontpage-swipe"},
    {&TrackerActions::FRONTPAGE_CLICK, "Frontpage-click"},
    {&TrackerActions::CATEGORY_SELECT, "Category-select"},
    {&TrackerActions::ALPHABET_SELECT, "Alphabet-select"},
    {&TrackerActions::SELECT, "Select"},
    {&TrackerActions::SERIES, "Series"},
    {&TrackerActions::CHANGE_SEASON, "Change-season"},
    {&TrackerActions::LATEST, "Latest"},
    {&TrackerActions::PROGRAM_SELECT, "Program-select"},
    {&TrackerActions::SERIES_SELECT, "Series-select"},
    {&TrackerActions::MORE_INFO, "More-info"},
    {&TrackerActions::INDEX_PLAY, "Index-play"},
    {&TrackerActions::CHANGE_BITRATE, "Change-bitrate"},
    {&TrackerActions::LARGE_FONT, "Large-font"},
    {&TrackerActions::PLAY_CLICK, "Play-click"},
    {&TrackerActions::TEXT_CLICK, "Text-click"},
    {&TrackerActions::BUFFER, "Buffer"},
    {&TrackerActions::SCRUBBER_SCRUBBED, "Scrubber-scrubbed"},
    {&TrackerActions::DIRECT, "Direct"},
    {&TrackerActions::BACK, "Back"},
    {&TrackerActions::FORWARD, "Forward"},
    {&TrackerActions::PLAYLIST_OPEN, "Playlist-open"},
    {&TrackerActions::MINI, "Mini"},
    {&TrackerActions::MAX, "Max"},
    {&TrackerActions::MINIMIZED, "Minimized"},
    {&TrackerActions::ALL_PROGRAMS, "All-programs"},
    {&TrackerActions::SETTINGS, "Settings"},
    {&TrackerActions::PROGRAM, "Program"},
    {&TrackerActions::RESUMED, "Resumed"},
    {&TrackerActions::FROM_START, "From-start"},
    {&TrackerActions::FROM_TIME, "From-time"},
    {&TrackerActions::STARTED, "Started"},
    {&TrackerActions::HALFWAY, "Halfway"},
    {&TrackerActions::COMPLETED, "Completed"},
    {&TrackerActions::PLAYER, "Player"},
    {&TrackerActions::PROGRAM_INFO, "Program-info"},
    {&TrackerActions::MY_CONTENT, "My-content"},
    {&TrackerActions::LIVE_RADIO, "Live-radio"},
    {&TrackerActions::SEARCH, "Search"},
    {&TrackerActions::CATEGORIES, "Categories"},
    {&TrackerActions::RADIO_GUIDE_OPEN, "Radio-guide-open"},
    {&TrackerActions::RADIO_GUIDE, "Radio-guide"},
    {&TrackerActions::CHROMECAST_CONNECT, "Chromecast-connect"},
    {&TrackerActions::CALENDAR_SELECT, "Calendar-select"},
    {&TrackerActions::TAB_CLICK, "Tab-click"},
    {&TrackerActions::DISCOVER, "Discvocer"},
    {&TrackerActions::VOICE_OVER, "Voice-over-enabled"},
    {&TrackerActions::PLAYLIST_CLOSE, "Playlist-closed"},
    {&TrackerActions::MAXIMIZED, "Front"},
    {&TrackerActions::ABOUT_APP, "About-the-app"},
    {&TrackerActions::FROM_LIVE, "Live"},
    {&TrackerActions::FROM_LIVE_BUFFER, "Live-buffer"},
    {&TrackerActions::RECOMMENDED, "Recommened"},
    {&TrackerActions::CHROMECAST_INTRO, "Chromecast-introduction"},
    {&TrackerActions::CHROMECAST_DISPLAYED, "Displayed"},
    {&TrackerActions::CHROMECAST_ACTION_CONNECTED, "Connected"},
    {&TrackerActions::CHROMECAST_ACTION_DISCONNECTED, "Disconnected"},
    {&TrackerActions::CHROMECAST_ACTION_DISCONNECTED_ERROR, "Disconnected-with-error"},
    {&TrackerActions::CHROMECAST_ACTION_START_CAST_FAILED, "Start-cast-failed"},
    {&TrackerActions::CHROMECAST_ACTION_START_SESSION_FAILED, "Start-session-failed"},
    {&TrackerActions::CHROMECAST_PLAY_PAUSE, "Chromecast-persistent-controls-play"},
    {&TrackerActions::CHROMECAST_PLAY, "Play"},
    {&TrackerActions::CHROMECAST_PAUSE, "Pause"},
    {&TrackerActions::CHROMECAST_EXPANDED, "Chromecast-open-expanded-controls"},
    {&TrackerActions::CHROMECAST_ENTER, "Enter"},
    {&TrackerActions::PLAY_DOWNLOADED, "Play-downloaded-episode"},
    {&TrackerActions::PLAY_DOWNLOADED_NO_INTERNET, "Play-downloaded-episode-without-internet"},
    {&TrackerActions::DOWNLOAD, "Downloaded"},
    {&TrackerActions::DOWNLOAD_LARGE_FILE, "Downloaded-large-file"},
    {&TrackerActions::DELETE_DOWNLOAD, "Delete-downloaded-episode"},
    {&TrackerActions::DELETE_ALL_DOWNLOADS, "Delete-all-downloaded-episodes"},
    {&TrackerActions::USER_HAS_INTERNET, "User-has-internet-connection"},
};

// The comparisons use EXPECT, so one wrong text does not hide the others and a single run lists
// them all. The sizes are checked as well because a deleted row would otherwise go unnoticed: the
// loop would just have one comparison less. A new category or action needs its own row and the
// matching total, 22 or 75, raised by one. The order of the rows does not matter, as each is
// checked by itself.
TEST(TrackerNamesTest, EveryCategoryAndActionHasItsExactText) {
    test::forEachRow(categories, [&](const auto& c) { EXPECT_EQ(c.text(), c.expected); });
    test::forEachRow(actions, [&](const auto& a) { EXPECT_EQ(a.text(), a.expected); });
    EXPECT_EQ(std::size(categories), 22u);
    EXPECT_EQ(std::size(actions), 75u);
}

}  // namespace
}  // namespace radio
