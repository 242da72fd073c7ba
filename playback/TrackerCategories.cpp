/*
 * Supplies the exact category texts of tracking events. Each function builds its string from a
 * literal, with no state or lookup behind it, so changing a literal changes what every caller of
 * that function reports.
 */
#include "playback/TrackerCategories.h"

namespace radio {

std::string TrackerCategories::GUI() { return "GUI"; }
std::string TrackerCategories::FRONTPAGE() { return "Frontpage"; }
std::string TrackerCategories::DISCOVER() { return "Discover"; }
std::string TrackerCategories::ALL_PROGRAMS() { return "All-programs"; }
std::string TrackerCategories::RADIO_GUIDE() { return "Radio-guide"; }
std::string TrackerCategories::SERIES() { return "Series"; }
std::string TrackerCategories::PROGRAM() { return "Program"; }
std::string TrackerCategories::SETTINGS() { return "Settings"; }
std::string TrackerCategories::LIVE() { return "Live"; }
std::string TrackerCategories::LIVE_PLAYER() { return "Live-player"; }
// The texts cannot be derived from the function names or from each other: this one is written
// "Odm-player", while the other on-demand categories begin with "ODM". Keep the difference in
// case, since a text comparison treats the two as different.
std::string TrackerCategories::ON_DEMAND_PLAYER() { return "Odm-player"; }
std::string TrackerCategories::APP() { return "App"; }
std::string TrackerCategories::PAGE() { return "Page"; }
std::string TrackerCategories::PLAY() { return "Play"; }
std::string TrackerCategories::ON_DEMAND_START_TIME() { return "ODM-start-time"; }
std::string TrackerCategories::LIVE_START_TIME() { return "Live-start-time"; }
std::string TrackerCategories::ON_DEMAND_PROGRESS() { return "ODM-progress"; }
std::string TrackerCategories::LIVE_PROGRESS() { return "Live-progress"; }
std::string TrackerCategories::ON_DEMAND_CATEGORY() { return "ODM-category"; }
// The one category that is a bare symbol and not a word.
std::string TrackerCategories::WILDCARD() { return "*"; }
std::string TrackerCategories::EXPANDED_CONTROLS() { return "Expanded-controls"; }
std::string TrackerCategories::MY_CONTENT() { return "My-content"; }

}  // namespace radio
