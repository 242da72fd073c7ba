#pragma once

#include "services/BaseManager.h"

#include <string>

namespace radio {

// One series with the seasons that have on-demand rights, posted as a SeriesDO.
// Each fetch makes a token of its own and hears the one answer (or the
// error, or nothing) with the requester registered only until then.
class SeriesManager : public BaseManager {
public:
    static constexpr const char* kTokenPrefix = "SERIES_TOKEN";

    static std::string tokenForSeries(const std::string& seriesId);
    static void fetchSeriesWithId(const std::string& seriesId, const Target& target, Selector selector);
};

}  // namespace radio
