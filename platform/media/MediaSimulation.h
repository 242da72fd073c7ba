#pragma once

#include "base/Error.h"

#include <functional>
#include <string>
#include <vector>

namespace media {

// What tests and the console change about the media layer; everything else
// comes from the resources it reads. Dropped with the shared objects.
class MediaSimulation {
public:
    static constexpr double kDefaultLoadRate = 10.0;

    // Asset loads whose URL contains the text (any URL when it is empty)
    // fail with the error, without reading anything. None stops it.
    static void failAssetLoads(base::ErrorPtr error, const std::string& urlContaining = "");
    // Every asset load completes this many run-loop seconds after its
    // reading ended.
    static void setAssetLoadDelay(double seconds);
    // Seconds of media an item receives per second of the run loop's clock
    // while it loads; 0 stops loading. Applies to the pieces asked for
    // afterwards, also by items that load already.
    static void setLoadRate(double mediaSecondsPerSecond);
    // The current item of every player loses the data ahead of its play
    // head and receives nothing for the seconds; or fails to play to its end.
    static void stallPlayingItems(double seconds);
    static void failPlayingItems(base::ErrorPtr error);

    // The decoded audio of the system and silent renderers, as mono
    // samples from -1 to 1 on their way to the sink, handed to the observer
    // on the main loop (for items that start rendering afterwards); none
    // stops it.
    static void observeRenderedAudio(std::function<void(const std::vector<float>& samples, int sampleRate)> observer);

    static double loadRate();
    static double assetLoadDelay();
    // The error a load of the URL is to fail with, or none.
    static base::ErrorPtr assetLoadFailure(const std::string& url);
};

}  // namespace media
