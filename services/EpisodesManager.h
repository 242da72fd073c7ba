#pragma once

#include "services/BaseManager.h"

#include <string>

namespace radio {

// The episodes of one season, posted as an array of ProgramDO.
// Each fetch makes a token of its own and hears the one answer (or the
// error, or nothing) with the requester registered only until then.
class EpisodesManager : public BaseManager {
public:
    static constexpr const char* kTokenPrefix = "EPISODES_TOKEN";

    static std::string tokenForSeries(const std::string& seriesId, const std::string& seasonId);
    static void fetchEpisodesForSeriesId(const std::string& seriesId, const std::string& seasonId, const Target& target,
                                         Selector selector);
};

}  // namespace radio
