#pragma once

#include "base/Error.h"

#include <functional>
#include <memory>
#include <string>

namespace radio {

class ProgramViewController;
class SeriesDO;

// The way to the older programme page and seasons list, which no screen of
// the application opens; the testers' debug settings screen uses it. The
// programme page stands over its series' seasons list, as if opened from
// it: back from the programme goes to the seasons, where a tapped episode
// opens its own programme page.
struct OlderProgramPages {
    using Done = std::function<void(const base::ErrorPtr& error)>;

    // Fetches the series and the newest episode that can be heard (from its
    // latest season on), then shows both pages; done hears the failure, or
    // none once the pages show.
    static void openNewestEpisodeOfSeries(const std::string& seriesId, Done done);
    // The two pages on the root's navigation stack, the programme on top.
    static void showProgram(const std::shared_ptr<SeriesDO>& series, const std::string& programId);
    // The programme page, whose back slides it out and takes it off the stack.
    static std::shared_ptr<ProgramViewController> programPage(const std::string& programId, const std::string& backTitle);
};

}  // namespace radio
