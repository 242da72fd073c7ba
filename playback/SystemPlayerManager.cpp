/*
 * Publishes the playback rate, texts, artwork and progress of the current item to the now-playing
 * centre. One call reads the present entry, changes the parts it has news for and writes the whole
 * entry back. Elapsed time and duration are read from the shared player container at that moment.
 */
#include "playback/SystemPlayerManager.h"

#include "playback/PlayerContainer.h"

#include "media/MediaItemArtwork.h"
#include "media/NowPlayingInfoCenter.h"

#include "base/Value.h"

namespace radio {

void SystemPlayerManager::updateSystemNowPlayingRate(float rate, float, float, const gfx::ImagePtr& image,
                                                     const std::optional<std::string>& title,
                                                     const std::optional<std::string>& author,
                                                     const std::optional<std::string>& album) {
    using Center = media::NowPlayingInfoCenter;
    const auto& center = Center::defaultCenter();
    base::Value info = center->nowPlayingInfo();
    // The centre may hold no entry yet, so the keys below need an empty dictionary to go into.
    if (!info.isDictionary()) info = base::Dictionary{};
    if (title && author && album) {
        info.set(Center::kTitle, *title);
        info.set(Center::kArtist, *author);
        info.set(Center::kAlbumTitle, *album);
    }
    if (image) info.set(Center::kArtwork, base::Value(std::make_shared<media::MediaItemArtwork>(image)));
    info.set(Center::kPlaybackRate, static_cast<double>(rate));
    const auto& container = PlayerContainer::shared();
    // Both values are written even when they stay 0, so the times of an earlier programme do not
    // linger once none is playing.
    float elapsed = 0;
    float length = 0;
    if (container->isPlayingProgram()) {
        elapsed = static_cast<float>(container->progressFromZeroInSeconds());
        length = static_cast<float>(container->currentItemDuration());
    }
    info.set(Center::kElapsedPlaybackTime, static_cast<double>(elapsed));
    info.set(Center::kPlaybackDuration, static_cast<double>(length));
    center->setNowPlayingInfo(info);
}

}  // namespace radio
