/*
 * Finds a series' first playable episode through the web services and puts its programme page on
 * the root navigation stack, above the series' seasons list. The series is fetched first, then the
 * episodes of one season after another until one has on-demand media. The outcome goes to the done
 * callback, which may be empty. Pages are pushed without the stack's own animation, because the
 * programme page runs its own when it comes and goes.
 */
#include "pages/programs/OlderProgramPages.h"

#include "core/IllustrationDO.h"
#include "core/ProgramDO.h"
#include "core/SeasonDO.h"
#include "core/SeriesDO.h"
#include "core/WebImageDO.h"
#include "pages/programs/ProgramViewController.h"
#include "pages/programs/SeasonsViewController.h"
#include "services/EpisodesAPIService.h"
#include "services/ImageService.h"
#include "services/SeriesAPIService.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"

#include "gfx/Image.h"

namespace radio {

namespace {

constexpr const char* kErrorDomain = "OlderProgramPages";

// Looks through the seasons from the index on for the first episode that can
// be heard.
void findNewestEpisode(std::shared_ptr<SeriesDO> series, std::size_t index, OlderProgramPages::Done done) {
    const auto seasons = series->seasons();
    if (index >= seasons.size()) {
        if (done) done(base::Error::make(kErrorDomain, 1, "The series has no episode to hear"));
        return;
    }
    const std::string seriesId = series->seriesId().value_or("");
    // One request runs at a time, as the next season is asked for only from this answer. With two
    // seasons without a playable episode, indexes 0 and 1 are fetched and index 2 ends in error 1
    // above.
    EpisodesAPIService::fetchEpisodesForSeriesId(
        seriesId, seasons[index]->seasonId().value_or(""),
        [series, index, done](const Records<ProgramDO>& episodes) {
            for (const auto& episode : episodes)
                if (episode && !episode->mediaAssetsOnDemand().empty()) {
                    OlderProgramPages::showProgram(series, episode->programId().value_or(""));
                    if (done) done(nullptr);
                    return;
                }
            findNewestEpisode(series, index + 1, done);
        },
        [done](const base::ErrorPtr& error) {
            // A failed request ends the search; the seasons after it are not tried.
            if (done) done(error);
        });
}

}  // namespace

void OlderProgramPages::openNewestEpisodeOfSeries(const std::string& seriesId, Done done) {
    SeriesAPIService::fetchSeriesWithID(
        seriesId, false,
        [done](const std::shared_ptr<SeriesDO>& series) {
            if (!series) {
                if (done) done(base::Error::make(kErrorDomain, 2, "No series in the answer"));
                return;
            }
            findNewestEpisode(series, 0, done);
        },
        [done](const base::ErrorPtr& error) {
            if (done) done(error);
        });
}

void OlderProgramPages::showProgram(const std::shared_ptr<SeriesDO>& series, const std::string& programId) {
    const auto& navigation = RootViewController::shared()->navigationController();
    if (!navigation || !series) return;
    const std::string backTitle = series->title().value_or("");
    auto seasons = SeasonsViewController::initWithSeries(series, [backTitle](const std::shared_ptr<ProgramDO>& program) {
        if (!program) return;
        auto page = programPage(program->programId().value_or(""), backTitle);
        if (const auto& nav = RootViewController::shared()->navigationController()) {
            nav->pushViewController(page, false);
            page->animateIn();
        }
    });
    // The series' picture is the cover of what its tables download.
    std::weak_ptr<SeasonsViewController> weakSeasons = seasons;
    auto picture = series->image() ? series->image()->largestImage() : nullptr;
    // The pages don't wait for the picture. It is set when the download ends, and a failure just
    // leaves it unset; the weak pointer keeps a running download from holding on to a closed list.
    if (picture && picture->imageUrl())
        ImageService::shared()->downloadImage(*picture->imageUrl()).subscribe(
            [weakSeasons](const gfx::ImagePtr& image) {
                if (auto s = weakSeasons.lock()) s->setProgramImage(image);
            },
            [](const base::ErrorPtr&) {});
    // The seasons list goes on the stack first, so that popping the programme page uncovers it.
    navigation->pushViewController(seasons, false);
    auto page = programPage(programId, backTitle);
    navigation->pushViewController(page, false);
    page->animateIn();
}

std::shared_ptr<ProgramViewController> OlderProgramPages::programPage(const std::string& programId,
                                                                     const std::string& backTitle) {
    // The page holds its back block: the block refers to the page without
    // owning it, through a slot filled once the page is made.
    auto slot = std::make_shared<std::weak_ptr<ProgramViewController>>();
    auto back = [slot](const std::shared_ptr<ProgramDO>&) {
        // The slot is empty until the page has been made, and its pointer expires with the page;
        // in both cases going back does nothing.
        auto self = slot->lock();
        if (!self) return;
        std::weak_ptr<ProgramViewController> weak = self;
        self->animateOutOnCompletion([weak](bool) {
            auto page = weak.lock();
            const auto& nav = RootViewController::shared()->navigationController();
            // The pop waits for the page's own exit animation. It happens only while this page is
            // still on top, so another page pushed in the meantime is not taken off instead.
            if (page && nav && nav->topViewController() == page) nav->popViewControllerAnimated(false);
        });
    };
    auto page = ProgramViewController::initWithProgramId(programId, backTitle, back, nullptr);
    *slot = page;
    return page;
}

}  // namespace radio
