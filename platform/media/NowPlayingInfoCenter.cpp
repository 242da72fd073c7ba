/*
 * Keeps one shared now-playing entry, copied on the way in and out; setting anything but a
 * dictionary clears it.
 */
#include "media/NowPlayingInfoCenter.h"

#include "base/Shared.h"

namespace media {

const std::shared_ptr<NowPlayingInfoCenter>& NowPlayingInfoCenter::defaultCenter() {
    static base::SharedSlot<NowPlayingInfoCenter> slot;
    return slot.get();
}

void NowPlayingInfoCenter::setNowPlayingInfo(const base::Value& info) {
    info_ = info.isDictionary() ? info.copy() : base::Value();
}

}  // namespace media
