#include "playback/RadioPlayerController.h"

#include "media/PlayerItem.h"

namespace radio {

std::int64_t RadioPlayerController::currentItemDuration() const {
    const media::Time duration = item_ ? item_->duration() : media::Time::invalid();
    if (!duration.isNumeric() || duration.timescale() < 1) return -startRange_;
    return duration.value() / duration.timescale();
}

}  // namespace radio
