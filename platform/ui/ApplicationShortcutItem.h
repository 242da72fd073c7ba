#pragma once

#include "base/Value.h"

#include <optional>
#include <string>

namespace ui {

// The platform's icons for home-screen shortcut items.
enum class ShortcutIcon { None, Compose, Play, Pause, Add, Location, Search, Share };

// One home-screen shortcut item of the application.
struct ApplicationShortcutItem {
    std::string type;
    std::string localizedTitle;
    std::optional<std::string> localizedSubtitle;
    ShortcutIcon icon = ShortcutIcon::None;
    base::Value userInfo;
    bool operator==(const ApplicationShortcutItem& o) const {
        return type == o.type && localizedTitle == o.localizedTitle && localizedSubtitle == o.localizedSubtitle &&
               icon == o.icon;
    }
};

}  // namespace ui
