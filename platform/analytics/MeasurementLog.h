#pragma once

#include "base/Value.h"

#include <string>
#include <vector>

namespace analytics {

// What the measurement kits were told, in the order they were told it.
// Nothing leaves the machine: each entry is kept in memory (dropped with the
// shared objects) and appended as one JSON line to a log file in the
// application home, where a user can read what would have been reported.
// Identifiers that address a service (tracker, site and application ids)
// are never written here.
class MeasurementLog {
public:
    struct Entry {
        double time;         // the run loop's clock
        std::string kit;     // "web-analytics", "audience-streaming", ...
        std::string event;   // what happened: "event", "commit", "track", ...
        base::Value details; // a dictionary, or absent
    };

    static void record(const std::string& kit, const std::string& event, base::Value details = {});
    static std::vector<Entry> entries();
    static std::vector<Entry> entries(const std::string& kit);
    // "<home>/Library/Logs/measurement.jsonl"
    static std::string filePath();
};

}  // namespace analytics
