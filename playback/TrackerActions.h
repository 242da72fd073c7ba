/*
 * Gives callers one fixed vocabulary for the action part of a tracking event. Each entry is a
 * static function without arguments that returns its text by value, so the class holds no state,
 * needs no instance and can be used in any order. Because callers refer to the function and not to
 * a literal, a misspelt action fails to compile instead of reaching the reports.
 */
#pragma once

#include <string>

namespace radio {

// The actions of tracking events (some callers pass one as a screen name).
// The texts reach the analytics service exactly as written here, odd
// spellings included, since the reports collected so far are keyed by them.
class TrackerActions {
public:
    static std::string DISTRICT();
    static std::string SELECT_LOCAL();
    // Several names here, such as FRONTPAGE, SERIES, PROGRAM, SETTINGS and DISCOVER, also exist in
    // TrackerCategories. Both classes return plain strings, so the compiler does not notice when
    // one is used in place of the other; check the class name at the call.
    static std::string FRONTPAGE();
    static std::string FRONTPAGE_SWIPE();
    static std::string FRONTPAGE_CLICK();
    static std::string CATEGORY_SELECT();
    static std::string ALPHABET_SELECT();
    static std::string SELECT();
    static std::string SERIES();
    static std::string CHANGE_SEASON();
    static std::string LATEST();
    static std::string PROGRAM_SELECT();
    static std::string SERIES_SELECT();
    static std::string MORE_INFO();
    static std::string INDEX_PLAY();
    static std::string CHANGE_BITRATE();
    static std::string LARGE_FONT();
    static std::string PLAY_CLICK();
    static std::string TEXT_CLICK();
    static std::string BUFFER();
    static std::string SCRUBBER_SCRUBBED();
    static std::string DIRECT();
    static std::string BACK();
    static std::string FORWARD();
    static std::string PLAYLIST_OPEN();
    // MINI and MAX are entries of their own beside MINIMIZED and MAXIMIZED further down. Do not
    // merge or swap them because they sound alike, as the reports go by the text each one returns.
    static std::string MINI();
    static std::string MAX();
    static std::string MINIMIZED();
    static std::string ALL_PROGRAMS();
    static std::string SETTINGS();
    static std::string PROGRAM();
    static std::string RESUMED();
    static std::string FROM_START();
    static std::string FROM_TIME();
    static std::string STARTED();
    static std::string HALFWAY();
    static std::string COMPLETED();
    static std::string PLAYER();
    static std::string PROGRAM_INFO();
    static std::string MY_CONTENT();
    static std::string LIVE_RADIO();
    static std::string SEARCH();
    static std::string CATEGORIES();
    static std::string RADIO_GUIDE_OPEN();
    static std::string RADIO_GUIDE();
    static std::string CHROMECAST_CONNECT();
    static std::string CALENDAR_SELECT();
    static std::string TAB_CLICK();
    static std::string DISCOVER();
    static std::string VOICE_OVER();
    static std::string PLAYLIST_CLOSE();
    static std::string MAXIMIZED();
    static std::string ABOUT_APP();
    static std::string FROM_LIVE();
    static std::string FROM_LIVE_BUFFER();
    static std::string RECOMMENDED();
    static std::string CHROMECAST_INTRO();
    static std::string CHROMECAST_DISPLAYED();
    static std::string CHROMECAST_ACTION_CONNECTED();
    static std::string CHROMECAST_ACTION_DISCONNECTED();
    static std::string CHROMECAST_ACTION_DISCONNECTED_ERROR();
    static std::string CHROMECAST_ACTION_START_CAST_FAILED();
    static std::string CHROMECAST_ACTION_START_SESSION_FAILED();
    // The combined action and the separate play and pause actions below are distinct entries, so a
    // caller has to choose which of them it reports.
    static std::string CHROMECAST_PLAY_PAUSE();
    static std::string CHROMECAST_PLAY();
    static std::string CHROMECAST_PAUSE();
    static std::string CHROMECAST_EXPANDED();
    static std::string CHROMECAST_ENTER();
    static std::string PLAY_DOWNLOADED();
    static std::string PLAY_DOWNLOADED_NO_INTERNET();
    static std::string DOWNLOAD();
    static std::string DOWNLOAD_LARGE_FILE();
    static std::string DELETE_DOWNLOAD();
    static std::string DELETE_ALL_DOWNLOADS();
    static std::string USER_HAS_INTERNET();
};

}  // namespace radio
