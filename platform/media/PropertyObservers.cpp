/*
 * Keeps callbacks by key path and runs the matching ones when notify() is called. While a delivery
 * runs, remove() only marks an entry dead; the outermost notify() sweeps the dead ones once
 * delivering_ is back at zero.
 */
#include "media/PropertyObservers.h"

#include <algorithm>
#include <atomic>

namespace media {

ObservationToken PropertyObservers::add(std::string keyPath, std::function<void()> callback) {
    static std::atomic<ObservationToken> next{1};
    auto e = std::make_shared<Entry>();
    e->token = next++;
    e->keyPath = std::move(keyPath);
    e->callback = std::move(callback);
    entries_.push_back(e);
    return e->token;
}

void PropertyObservers::remove(ObservationToken token) {
    for (auto& e : entries_)
        if (e->token == token) {
            e->alive = false;
            e->callback = nullptr;
        }
    if (delivering_ == 0)
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->alive; }),
                       entries_.end());
}

void PropertyObservers::notify(const std::string& keyPath) {
    // A copy of the matching entries, so callbacks may add or remove observers without upsetting
    // this loop. One added now first hears the next notify().
    std::vector<std::shared_ptr<Entry>> targets;
    for (auto& e : entries_)
        if (e->alive && e->keyPath == keyPath) targets.push_back(e);
    ++delivering_;
    for (auto& e : targets) {
        if (!e->alive) continue;
        // Copied because a callback that removes itself clears e->callback while it is still
        // running.
        auto cb = e->callback;
        if (cb) cb();
    }
    --delivering_;
    if (delivering_ == 0)
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->alive; }),
                       entries_.end());
}

std::size_t PropertyObservers::count(const std::string& keyPath) const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [&](auto& e) { return e->alive && e->keyPath == keyPath; }));
}

}  // namespace media
