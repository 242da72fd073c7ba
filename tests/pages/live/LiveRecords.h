/*
 * Builds the channel list's guide records by writing JSON text and parsing it, so the tests go
 * through the same dictionary mapping that EpgDO offers for service data. GuideSpec describes the
 * channel and holds the EntrySpec items, and guide joins both into one EpgDO. Text is inserted
 * unescaped, so titles, ids and URLs must contain no quotes or backslashes.
 */
#pragma once

#include "core/EpgDO.h"

#include "base/Value.h"

#include <cstdio>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace radio::test {

// Guide records as the channel list delivers them, written as JSON.
struct EntrySpec {
    EntrySpec(std::string t, double s, double m, std::string p, std::string url = "", bool planned = false)
        : title(std::move(t)), start(s), minutes(m), programId(std::move(p)), imageUrl(std::move(url)), plannedOnly(planned) {}
    std::string title;
    double start = 0;         // seconds since 1970; 0 gives no start at all
    double minutes = 60;      // the ISO 8601 duration
    std::string programId;
    std::string imageUrl;     // none when empty
    bool plannedOnly = false; // only the planned start is given
};

// Scales to whole milliseconds: 1.5 seconds become /Date(1500+0100)/.
inline std::string jsonDate(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "/Date(%lld+0100)/", static_cast<long long>(seconds * 1000));
    return text;
}

inline std::string entryJSON(const EntrySpec& e) {
    std::string json = "{\"title\":\"" + e.title + "\",\"programId\":\"" + e.programId + "\"";
    // Zero means no start, so both keys are left out. Otherwise the actual start equals the
    // planned one unless plannedOnly is set.
    if (e.start != 0) {
        json += ",\"plannedStart\":\"" + jsonDate(e.start) + "\"";
        if (!e.plannedOnly) json += ",\"actualStart\":\"" + jsonDate(e.start) + "\"";
    }
    // Whole minutes: 60 gives PT60M, and 2.5 would give PT2M.
    json += ",\"duration\":\"PT" + std::to_string(static_cast<long long>(e.minutes)) + "M\"";
    if (!e.imageUrl.empty())
        json += ",\"image\":{\"webImages\":[{\"imageUrl\":\"" + e.imageUrl + "\",\"pixelWidth\":600}]}";
    return json + "}";
}

struct GuideSpec {
    GuideSpec(std::string i, std::string t, std::vector<EntrySpec> e, bool live = true, bool epg = true,
              bool district = false, bool districts = false)
        : id(std::move(i)), title(std::move(t)), entries(std::move(e)), isLive(live), hasEpg(epg), isDistrict(district),
          hasDistricts(districts) {}
    std::string id;
    std::string title;
    std::vector<EntrySpec> entries;
    bool isLive = true;
    bool hasEpg = true;
    bool isDistrict = false;
    bool hasDistricts = false;
};

inline std::shared_ptr<EpgDO> guide(const GuideSpec& g) {
    std::string entries;
    // The comma goes before each entry but the first; no entries give an empty array.
    for (const auto& e : g.entries) entries += (entries.empty() ? "" : ",") + entryJSON(e);
    auto flag = [](bool b) { return b ? "true" : "false"; };
    const std::string json = std::string("{\"channel\":{\"id\":\"") + g.id + "\",\"title\":\"" + g.title +
                             "\",\"isLive\":" + flag(g.isLive) + ",\"hasEpg\":" + flag(g.hasEpg) +
                             ",\"isDistrictChannel\":" + flag(g.isDistrict) + ",\"hasDistrictChannels\":" +
                             flag(g.hasDistricts) + "},\"entries\":[" + entries + "]}";
    return EpgDO::createFromDictionary(base::Value::parseJSON(json).value);
}

}  // namespace radio::test
