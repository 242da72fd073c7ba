/*
 * Turns each recorded event into an Entry, appends it as a JSON line to the log file and then
 * keeps it in a shared Journal. Both entries overloads read the Journal and not the file, so an
 * event can be read back even when the file could not be written.
 */
#include "analytics/MeasurementLog.h"

#include "base/Date.h"
#include "base/FileSystem.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"

#include <fstream>
#include <memory>
#include <set>

namespace analytics {

namespace {

struct Journal {
    std::vector<MeasurementLog::Entry> entries;
    // Paths already reported, so a file that stays unwritable costs one console line and not one
    // per event.
    std::set<std::string> unwritablePaths;
};

Journal& journal() {
    static base::SharedSlot<Journal> slot;
    return *slot.get();
}

std::string lineFor(const MeasurementLog::Entry& entry) {
    base::Value line = base::Value::dictionary();
    if (entry.details.isDictionary())
        for (const auto& key : entry.details.keys()) line.set(key, entry.details[key]);
    // Set after the details, so the entry's own time, kit and event win over details with the same
    // keys.
    line.set("time", entry.time);
    line.set("kit", entry.kit);
    line.set("event", entry.event);
    if (auto json = line.toJSON()) return *json;
    // Details JSON cannot carry (never made by the kits) still leave a trace.
    base::Value bare = base::Dictionary{{"time", entry.time}, {"kit", entry.kit}, {"event", entry.event}};
    return bare.toJSON().value_or("{}");
}

}  // namespace

std::string MeasurementLog::filePath() {
    return base::FileSystem::join(base::Home::path(), "Library/Logs/measurement.jsonl");
}

void MeasurementLog::record(const std::string& kit, const std::string& event, base::Value details) {
    Entry entry{base::Date::now().timeIntervalSince1970(), kit, event, std::move(details)};
    const std::string path = filePath();
    base::FileSystem::createDirectories(base::FileSystem::deletingLastPathComponent(path));
    // Opened in append mode for each record: earlier lines stay, and the stream closes when the
    // function returns.
    std::ofstream out(path, std::ios::app);
    if (out) {
        out << lineFor(entry) << '\n';
    } else if (journal().unwritablePaths.insert(path).second) {
        base::SystemConsole::log("Measurement log: cannot write " + path);
    }
    // Moved last, because lineFor above still reads the whole entry.
    journal().entries.push_back(std::move(entry));
}

std::vector<MeasurementLog::Entry> MeasurementLog::entries() { return journal().entries; }

std::vector<MeasurementLog::Entry> MeasurementLog::entries(const std::string& kit) {
    std::vector<Entry> out;
    for (const auto& e : journal().entries)
        if (e.kit == kit) out.push_back(e);
    return out;
}

}  // namespace analytics
