#pragma once

#include <map>
#include <optional>
#include <string>

namespace analytics {

// One hit for the web-analytics service: a screen view or an event. The
// tracker that sends it stamps it with the fields it keeps between hits.
struct Hit {
    enum class Type { ScreenView, Event };

    Type type = Type::ScreenView;
    std::string category;  // events only
    std::string action;
    std::optional<std::string> label;
    std::optional<double> value;  // any number, not only whole ones

    // Filled when sent: the tracker's screen name and custom dimensions then.
    std::optional<std::string> screenName;
    std::map<long long, std::string> customDimensions;

    static Hit screenView() { return Hit{}; }
    static Hit event(std::string category, std::string action, std::optional<std::string> label = std::nullopt,
                     std::optional<double> value = std::nullopt) {
        Hit h;
        h.type = Type::Event;
        h.category = std::move(category);
        h.action = std::move(action);
        h.label = std::move(label);
        h.value = value;
        return h;
    }
};

}  // namespace analytics
