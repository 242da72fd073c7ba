#pragma once

#include "media/AudioOutput.h"
#include "media/PlayerItem.h"
#include "media/PropertyObservers.h"
#include "media/Time.h"

#include "base/RunLoop.h"
#include "base/Value.h"

#include <functional>
#include <memory>
#include <vector>

namespace media {

// Plays one item at a time at a rate (0 paused, above 0 playing). Nothing
// is heard; the timeline of the current item moves with the run loop's
// clock as PlayerItem describes. Callbacks and observations run on the main
// loop, in the order things happen.
class Player : public base::Object {
public:
    using TimeObserverToken = std::uint64_t;
    using SeekCompletion = std::function<void(bool finished)>;

    static std::shared_ptr<Player> make(std::shared_ptr<PlayerItem> item = nullptr);
    ~Player() override;

    float rate() const { return rate_; }
    // Stays 0 while the current item has failed: it plays no more.
    void setRate(float rate);
    void play() { setRate(1.0f); }
    void pause() { setRate(0.0f); }

    const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
    // None leaves the player without an item: its time stands at zero.
    void replaceCurrentItem(std::shared_ptr<PlayerItem> item);

    // Zero without an item.
    Time currentTime() const;

    // Seeks within the item's seekable range (a target outside it lands on
    // its nearer end). Zero tolerances land exactly on the target; larger
    // ones may land on the start of a segment within them. The completion
    // runs on the main loop: finished, or not when a later seek or a new
    // item came first.
    void seekToTime(Time time, SeekCompletion completion = {});
    void seekToTime(Time time, Time toleranceBefore, Time toleranceAfter, SeekCompletion completion = {});

    // Calls back on the main loop every interval of the item's time while
    // the time moves (playing, not stalled, not at an end).
    TimeObserverToken addPeriodicTimeObserver(Time interval, std::function<void(Time time)> callback);
    void removeTimeObserver(TimeObserverToken token);

    bool allowsExternalPlayback() const { return allowsExternalPlayback_; }
    void setAllowsExternalPlayback(bool allows) { allowsExternalPlayback_ = allows; }

    // Key paths: "rate", "currentItem", and "currentItem." followed by a key
    // path of the item ("currentItem.loadedTimeRanges", ...), told when the
    // current item's value changes and when the current item does.
    ObservationToken addObserver(const std::string& keyPath, std::function<void()> callback);
    void removeObserver(ObservationToken token);

    void setAudioOutput(std::shared_ptr<AudioOutput> output);

    // Every player in the process.
    static std::vector<std::shared_ptr<Player>> livePlayers();

    std::string className() const override { return "Player"; }

    Player() = default;

private:
    friend class PlayerItem;
    struct TimeObserver;

    void itemChanged();
    void itemDidPlayToEnd();
    void itemDidFail();
    void updateTimeObservers();
    void renderOutput(bool jumped);

    std::shared_ptr<PlayerItem> item_;
    std::vector<ObservationToken> itemForwarders_;
    float rate_ = 0;
    bool allowsExternalPlayback_ = true;
    PropertyObservers observers_;
    std::vector<std::shared_ptr<TimeObserver>> timeObservers_;
    float tickSpeed_ = 0;
    std::shared_ptr<bool> lastSeekSuperseded_;
    std::shared_ptr<AudioOutput> output_;
    std::shared_ptr<URLAsset> renderedAsset_;
    float renderedSpeed_ = -1;
};

}  // namespace media
