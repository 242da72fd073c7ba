#pragma once

#include "gfx/Image.h"

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace net {

// Decoded images in memory by identifier (the address they came from),
// bounded by the bytes of their pixels: adding past the capacity drops the
// least recently used images until the cache is back at its preferred size.
// An image larger than the capacity is not kept. Safe from any thread.
class ImageCache {
public:
    static constexpr std::size_t kDefaultCapacityBytes = 100 * 1024 * 1024;
    static constexpr std::size_t kDefaultPreferredBytesAfterPurge = 60 * 1024 * 1024;

    explicit ImageCache(std::size_t capacityBytes = kDefaultCapacityBytes,
                        std::size_t preferredBytesAfterPurge = kDefaultPreferredBytesAfterPurge);

    void add(gfx::ImagePtr image, const std::string& identifier);
    // The image, marked as just used; none when it is not kept.
    gfx::ImagePtr image(const std::string& identifier);
    bool remove(const std::string& identifier);
    void removeAll();

    std::size_t memoryUsage() const;
    std::size_t capacity() const { return capacity_; }
    std::size_t count() const;

    // The bytes an image counts for: four per pixel.
    static std::size_t costOf(const gfx::Image& image);

private:
    struct Entry {
        gfx::ImagePtr image;
        std::size_t cost;
        std::list<std::string>::iterator use;
    };
    const std::size_t capacity_;
    const std::size_t preferredAfterPurge_;
    mutable std::mutex mu_;
    std::map<std::string, Entry> entries_;
    std::list<std::string> uses_;  // most recently used first
    std::size_t usage_ = 0;
};

}  // namespace net
