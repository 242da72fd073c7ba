#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

using ObservationToken = std::uint64_t;

// The observers of an object's properties, by key path. A change is told
// to the observers of its key path in the order they registered, at the
// moment it happens; an observer removed meanwhile hears nothing more.
class PropertyObservers {
public:
    ObservationToken add(std::string keyPath, std::function<void()> callback);
    void remove(ObservationToken token);
    void notify(const std::string& keyPath);
    std::size_t count(const std::string& keyPath) const;

private:
    struct Entry {
        ObservationToken token;
        std::string keyPath;
        std::function<void()> callback;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int delivering_ = 0;
};

}  // namespace media
