/*
 * Keeps the simulated load failure, delay and rate in one shared Settings object, which the
 * getters read. Stalls and playback failures are not stored: they go straight to the current item
 * of each live player, so an item set later is not touched. The audio observer is handed on to
 * AudioPipeline.
 */
#include "media/MediaSimulation.h"

#include "media/AudioPipeline.h"
#include "media/Player.h"

#include "base/Shared.h"

namespace media {

namespace {
struct Settings {
    base::ErrorPtr loadFailure;
    std::string failingURLText;
    double loadDelay = 0;
    double loadRate = MediaSimulation::kDefaultLoadRate;
    bool observesAudio = false;
    // The observer is held by AudioPipeline, so it could outlast these settings if it were not
    // removed here.
    ~Settings() {
        if (observesAudio) AudioPipeline::setSampleObserver(nullptr);
    }
};
Settings& settings() {
    static base::SharedSlot<Settings> slot;
    return *slot.get();
}
}  // namespace

void MediaSimulation::failAssetLoads(base::ErrorPtr error, const std::string& urlContaining) {
    settings().loadFailure = std::move(error);
    settings().failingURLText = urlContaining;
}

void MediaSimulation::setAssetLoadDelay(double seconds) { settings().loadDelay = seconds > 0 ? seconds : 0; }

void MediaSimulation::setLoadRate(double mediaSecondsPerSecond) {
    // Stored first, so an item that asks for loadRate() while being told gets the new value.
    // Negative and NaN rates become 0.
    settings().loadRate = mediaSecondsPerSecond > 0 ? mediaSecondsPerSecond : 0;
    for (auto& player : Player::livePlayers())
        if (auto item = player->currentItem()) item->loadRateChanged();
}

void MediaSimulation::stallPlayingItems(double seconds) {
    for (auto& player : Player::livePlayers())
        if (auto item = player->currentItem()) item->simulateStall(seconds);
}

void MediaSimulation::failPlayingItems(base::ErrorPtr error) {
    // The error is passed on without moving it, as several items may need it.
    for (auto& player : Player::livePlayers())
        if (auto item = player->currentItem()) item->simulateFailure(error);
}

void MediaSimulation::observeRenderedAudio(std::function<void(const std::vector<float>&, int)> observer) {
    settings().observesAudio = static_cast<bool>(observer);
    AudioPipeline::setSampleObserver(std::move(observer));
}

double MediaSimulation::loadRate() { return settings().loadRate; }

double MediaSimulation::assetLoadDelay() { return settings().loadDelay; }

base::ErrorPtr MediaSimulation::assetLoadFailure(const std::string& url) {
    auto& s = settings();
    if (!s.loadFailure) return nullptr;
    if (!s.failingURLText.empty() && url.find(s.failingURLText) == std::string::npos) return nullptr;
    return s.loadFailure;
}

}  // namespace media
