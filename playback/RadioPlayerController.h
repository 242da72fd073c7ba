#pragma once

#include <cstdint>
#include <memory>

namespace media {
class Player;
class PlayerItem;
}  // namespace media

namespace radio {

// The one local player: it plays one item at a time on the system player.
class RadioPlayerController {
public:
    // The system player; a new one is made for every item.
    const std::shared_ptr<media::Player>& AVPlayer() const { return player_; }
    void setAVPlayer(std::shared_ptr<media::Player> player) { player_ = std::move(player); }
    // The item made from the last checked asset.
    const std::shared_ptr<media::PlayerItem>& currentPlayerItem() const { return item_; }
    void setCurrentPlayerItem(std::shared_ptr<media::PlayerItem> item) { item_ = std::move(item); }
    // The last range start the time keeper answered, seconds.
    std::int64_t startRange() const { return startRange_; }
    void setStartRange(std::int64_t start) { startRange_ = start; }

    // Whole seconds of the current item; for an indefinite duration (a live
    // stream) or no item, the negated range start.
    std::int64_t currentItemDuration() const;

private:
    std::shared_ptr<media::Player> player_;
    std::shared_ptr<media::PlayerItem> item_;
    std::int64_t startRange_ = 0;
};

}  // namespace radio
