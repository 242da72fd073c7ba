/*
 * Fills the services' table of callbacks with functions of the playback engine and the live
 * player, so that the dependency runs from here to the services and not back. A service calls
 * through the table and gets the answer of the moment.
 */
#include "playback/PlaybackSeams.h"

#include "pages/players/ChannelScrubBarView.h"
#include "pages/players/WaveformGenerator.h"
#include "pages/players/WaveformLayerGenerator.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "services/PlaybackSources.h"

namespace radio {

void PlaybackSeams::install() {
    // Once per process. Each source asks the shared objects at the call.
    static const bool installed = [] {
        PlaybackSources sources;
        sources.isPlaying = [] { return PlayerInterface::shared()->isPlaying(); };
        sources.intervalBehindLive = [] { return PlayerContainer::shared()->intervalBehindLive(); };
        sources.isChannelLoaded = [] { return PlayerInterface::shared()->currentChannel() != nullptr; };
        // A null argument only asks for an existing bar; the update below tests the result again,
        // since the bar may be gone by then.
        sources.liveScrubBarExists = [] { return ChannelScrubBarView::exposeInstance(nullptr) != nullptr; };
        sources.updateLiveScrubBar = [] {
            if (auto bar = ChannelScrubBarView::exposeInstance(nullptr)) bar->updateScrubBar();
        };
        sources.waveFormsForLiveElements = &WaveformLayerGenerator::waveFormsForLiveElements;
        sources.numberOfWaveformsForDuration = &WaveformLayerGenerator::numberOfWaveformsForDuration;
        sources.musicAmplitudes = &WaveformGenerator::musicAmplitudes;
        sources.speechAmplitudes = &WaveformGenerator::speechAmplitudes;
        PlaybackSources::install(std::move(sources));
        // The value is of no interest: initialising the static is what runs the block a single
        // time.
        return true;
    }();
    (void)installed;
}

}  // namespace radio
