#pragma once

#include "base/Value.h"

#include <string>

namespace ui {

// Something the user was doing that the system hands to the application to
// continue: here, an item of the on-device search index that was chosen.
struct UserActivity {
    // The activity type of a chosen search-index item, and the user-info key
    // of the item's identifier.
    static constexpr const char* kSearchableItemActionType = "SearchableItemAction";
    static constexpr const char* kSearchableItemActivityIdentifier = "SearchableItemActivityIdentifier";

    std::string activityType;
    base::Value userInfo;  // a dictionary
    std::string title;
};

}  // namespace ui
