/*
 * Pairs a map of images with a list of their identifiers in order of use, all under one mutex.
 * Each map entry stores its list position, so a hit or a removal needs no search of the list. Map,
 * list and usage_ must change together, since usage_ is the sum of the entries' costs.
 */
#include "net/ImageCache.h"

#include <algorithm>

namespace net {

// The preferred size is clamped to the capacity, otherwise a purge could stop while still over it.
ImageCache::ImageCache(std::size_t capacityBytes, std::size_t preferredBytesAfterPurge)
    : capacity_(capacityBytes), preferredAfterPurge_(std::min(preferredBytesAfterPurge, capacityBytes)) {}

std::size_t ImageCache::costOf(const gfx::Image& image) {
    return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
}

void ImageCache::add(gfx::ImagePtr image, const std::string& identifier) {
    if (!image) return;
    const std::size_t cost = costOf(*image);
    std::lock_guard lock(mu_);
    // The old entry goes first, even when its replacement then proves too large to keep.
    if (auto it = entries_.find(identifier); it != entries_.end()) {
        usage_ -= it->second.cost;
        uses_.erase(it->second.use);
        entries_.erase(it);
    }
    if (cost > capacity_) return;
    uses_.push_front(identifier);
    entries_.emplace(identifier, Entry{std::move(image), cost, uses_.begin()});
    usage_ += cost;
    // With the defaults, 101 MB in use evicts from the back of the list down to 60 MB or less.
    if (usage_ <= capacity_) return;
    // The image just added stays, whatever its size.
    while (usage_ > preferredAfterPurge_ && uses_.size() > 1) {
        auto victim = entries_.find(uses_.back());
        usage_ -= victim->second.cost;
        entries_.erase(victim);
        uses_.pop_back();
    }
}

gfx::ImagePtr ImageCache::image(const std::string& identifier) {
    std::lock_guard lock(mu_);
    auto it = entries_.find(identifier);
    if (it == entries_.end()) return nullptr;
    // splice moves the node without invalidating the iterator stored in the entry.
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.image;
}

bool ImageCache::remove(const std::string& identifier) {
    std::lock_guard lock(mu_);
    auto it = entries_.find(identifier);
    if (it == entries_.end()) return false;
    usage_ -= it->second.cost;
    uses_.erase(it->second.use);
    entries_.erase(it);
    return true;
}

void ImageCache::removeAll() {
    std::lock_guard lock(mu_);
    entries_.clear();
    uses_.clear();
    usage_ = 0;
}

std::size_t ImageCache::memoryUsage() const {
    std::lock_guard lock(mu_);
    return usage_;
}

std::size_t ImageCache::count() const {
    std::lock_guard lock(mu_);
    return entries_.size();
}

}  // namespace net
