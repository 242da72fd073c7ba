/*
 * Drives one PlayerItem at a rate and passes its changes on to key-path observers, periodic time
 * observers and an audio output. A new rate, item or position leads to itemChanged, which restarts
 * timers and renders again where the item's speed or asset differs from what was last used. An
 * item that ends or fails calls back, and this goes through setRate(0) like any other change. The
 * methods use shared_from_this, so a player has to be owned by a shared_ptr, as make arranges.
 */
#include "media/Player.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {
// Holds weak pointers, so being listed keeps no player alive. The vector is never deleted and
// stays valid while the process exits.
std::vector<std::weak_ptr<Player>>& registry() {
    static auto* players = new std::vector<std::weak_ptr<Player>>();
    return *players;
}
// Used both to forward an item's changes and to announce them when the item is replaced, so a key
// added here gets both.
const char* const kItemKeyPaths[] = {"status", "duration", "loadedTimeRanges", "playbackBufferEmpty"};
}  // namespace

struct Player::TimeObserver {
    TimeObserverToken token;
    double interval;
    std::function<void(Time)> callback;
    std::shared_ptr<base::Timer> timer;
};

std::shared_ptr<Player> Player::make(std::shared_ptr<PlayerItem> item) {
    auto player = std::make_shared<Player>();
    auto& all = registry();
    all.erase(std::remove_if(all.begin(), all.end(), [](auto& w) { return w.expired(); }), all.end());
    all.push_back(player);
    if (item) player->replaceCurrentItem(std::move(item));
    return player;
}

Player::~Player() {
    // Cleans up directly, because replaceCurrentItem leads to shared_from_this, which throws
    // during destruction.
    for (auto& o : timeObservers_)
        if (o->timer) o->timer->invalidate();
    if (item_) {
        for (auto token : itemForwarders_) item_->removeObserver(token);
        item_->detach();
    }
}

std::vector<std::shared_ptr<Player>> Player::livePlayers() {
    std::vector<std::shared_ptr<Player>> out;
    for (auto& w : registry())
        if (auto p = w.lock()) out.push_back(p);
    return out;
}

void Player::setRate(float rate) {
    // An item that failed plays no more.
    if (rate > 0 && item_ && item_->status() == PlayerItem::Status::Failed) rate = 0;
    if (rate == rate_) return;
    rate_ = rate;
    // An observer may call setRate itself; the item is then given rate_, the latest value, not
    // this call's argument.
    observers_.notify("rate");
    // The item may end at once (played again at its end) and set the rate
    // back to 0, which observers then hear after this change.
    if (item_) item_->setRate(rate_);
    itemChanged();
}

void Player::replaceCurrentItem(std::shared_ptr<PlayerItem> item) {
    if (item == item_) return;
    if (item_) {
        for (auto token : itemForwarders_) item_->removeObserver(token);
        itemForwarders_.clear();
        item_->detach();
    }
    // A seek whose completion is still queued now reports false, as its item is being replaced.
    if (lastSeekSuperseded_) *lastSeekSuperseded_ = true;
    if (item) {
        // An item plays in one player at a time.
        if (auto other = item->player_.lock()) other->replaceCurrentItem(nullptr);
    }
    item_ = std::move(item);
    if (item_) {
        std::weak_ptr<Player> weak = std::static_pointer_cast<Player>(shared_from_this());
        // The forwarders are in place before attach, so changes made during it are passed on. They
        // hold the player weakly, so an observer kept by the item does not keep the player alive.
        for (const char* key : kItemKeyPaths) {
            std::string path = std::string("currentItem.") + key;
            itemForwarders_.push_back(item_->addObserver(key, [weak, path] {
                if (auto self = weak.lock()) self->observers_.notify(path);
            }));
        }
        item_->attach(std::static_pointer_cast<Player>(shared_from_this()), rate_);
    }
    observers_.notify("currentItem");
    for (const char* key : kItemKeyPaths) observers_.notify(std::string("currentItem.") + key);
    itemChanged();
}

Time Player::currentTime() const { return item_ ? item_->currentTime() : Time::zero(); }

void Player::seekToTime(Time time, SeekCompletion completion) {
    seekToTime(time, Time::positiveInfinity(), Time::positiveInfinity(), std::move(completion));
}

void Player::seekToTime(Time time, Time toleranceBefore, Time toleranceAfter, SeekCompletion completion) {
    // Each seek has its own flag, shared with its queued completion. Seeking to 10 and then to 20
    // before the loop runs completes the first with false and the second with true.
    if (lastSeekSuperseded_) *lastSeekSuperseded_ = true;
    auto superseded = std::make_shared<bool>(false);
    lastSeekSuperseded_ = superseded;
    bool seeks = item_ && time.isNumeric() && item_->status() == PlayerItem::Status::ReadyToPlay;
    if (seeks) {
        auto tolerance = [](const Time& t) {
            if (!t.isValid() || t.isPositiveInfinity() || t.isIndefinite()) return PlayerItem::kInfinity;
            double s = t.seconds();
            return s > 0 ? s : 0.0;
        };
        item_->seekTo(time.seconds(), tolerance(toleranceBefore), tolerance(toleranceAfter));
        itemChanged();
        // A seek can leave asset and speed as they were, so the output has to be told of the jump
        // explicitly.
        renderOutput(true);
    } else {
        *superseded = true;
    }
    if (completion)
        base::RunLoop::main().post([completion = std::move(completion), superseded] { completion(!*superseded); });
}

Player::TimeObserverToken Player::addPeriodicTimeObserver(Time interval, std::function<void(Time)> callback) {
    static TimeObserverToken next = 1;
    auto o = std::make_shared<TimeObserver>();
    o->token = next++;
    double seconds = interval.seconds();
    // A zero, negative or non-finite interval falls back to one second, as the timer period is
    // computed from it.
    o->interval = (std::isfinite(seconds) && seconds > 0) ? seconds : 1.0;
    o->callback = std::move(callback);
    timeObservers_.push_back(o);
    updateTimeObservers();
    return o->token;
}

void Player::removeTimeObserver(TimeObserverToken token) {
    for (auto& o : timeObservers_) {
        if (o->token != token) continue;
        if (o->timer) o->timer->invalidate();
        o->timer = nullptr;
        o->callback = nullptr;
    }
    timeObservers_.erase(std::remove_if(timeObservers_.begin(), timeObservers_.end(),
                                        [token](auto& o) { return o->token == token; }),
                         timeObservers_.end());
}

ObservationToken Player::addObserver(const std::string& keyPath, std::function<void()> callback) {
    return observers_.add(keyPath, std::move(callback));
}

void Player::removeObserver(ObservationToken token) { observers_.remove(token); }

void Player::setAudioOutput(std::shared_ptr<AudioOutput> output) {
    output_ = std::move(output);
    // The new output has received nothing yet, so it is rendered to even if asset and speed are
    // unchanged.
    renderOutput(true);
}

void Player::itemChanged() {
    updateTimeObservers();
    renderOutput(false);
}

void Player::itemDidPlayToEnd() { setRate(0.0f); }

void Player::itemDidFail() { setRate(0.0f); }

void Player::updateTimeObservers() {
    float speed = item_ ? item_->speed() : 0.0f;
    // Running timers restart only when the speed changes, so adding an observer does not disturb
    // the ticks of the others.
    bool restart = speed != tickSpeed_;
    tickSpeed_ = speed;
    std::weak_ptr<Player> weak = std::static_pointer_cast<Player>(shared_from_this());
    for (auto& o : timeObservers_) {
        if (speed <= 0) {
            if (o->timer) o->timer->invalidate();
            o->timer = nullptr;
            continue;
        }
        if (o->timer && !restart) continue;
        if (o->timer) o->timer->invalidate();
        TimeObserverToken token = o->token;
        // The interval is in media time: 1 second at speed 2 fires every 0.5 seconds. Each tick
        // looks its observer up by token, as it may have been removed.
        o->timer = base::Timer::repeating(o->interval / speed, weak, [this, token] {
            for (auto& observer : timeObservers_) {
                if (observer->token != token) continue;
                auto callback = observer->callback;  // may remove itself
                if (callback) callback(currentTime());
                // The loop must end here, since the callback may have changed the vector it walks.
                return;
            }
        });
    }
}

void Player::renderOutput(bool jumped) {
    if (!output_) return;
    auto asset = item_ ? item_->asset() : nullptr;
    float speed = item_ ? item_->speed() : 0.0f;
    if (!jumped && asset == renderedAsset_ && speed == renderedSpeed_) return;
    renderedAsset_ = asset;
    renderedSpeed_ = speed;
    output_->render(asset, currentTime().seconds(), speed);
}

}  // namespace media
