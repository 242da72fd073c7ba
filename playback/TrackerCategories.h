/*
 * Names the categories under which tracking events are grouped, as static functions that return
 * their text by value. They complement the actions in TrackerActions.
 */
#pragma once

#include <string>

namespace radio {

// The categories of tracking events, as the analytics service receives them.
class TrackerCategories {
public:
    static std::string GUI();
    static std::string FRONTPAGE();
    static std::string DISCOVER();
    static std::string ALL_PROGRAMS();
    static std::string RADIO_GUIDE();
    static std::string SERIES();
    static std::string PROGRAM();
    static std::string SETTINGS();
    static std::string LIVE();
    static std::string LIVE_PLAYER();
    static std::string ON_DEMAND_PLAYER();
    static std::string APP();
    static std::string PAGE();
    static std::string PLAY();
    // Start time and progress each have an on-demand and a live category, so a caller must know
    // which kind of playback it is reporting.
    static std::string ON_DEMAND_START_TIME();
    static std::string LIVE_START_TIME();
    static std::string ON_DEMAND_PROGRESS();
    static std::string LIVE_PROGRESS();
    static std::string ON_DEMAND_CATEGORY();
    static std::string WILDCARD();
    static std::string EXPANDED_CONTROLS();
    static std::string MY_CONTENT();
};

}  // namespace radio
