#pragma once

#include <cstdint>
#include <string>

namespace analytics {

// The description of the player that a measured stream plays on.
class PlayerDescription {
public:
    virtual ~PlayerDescription() = default;

    const std::string& playerName() const { return playerName_; }
    void setPlayerName(std::string name) { playerName_ = std::move(name); }
    const std::string& playerVersion() const { return playerVersion_; }
    void setPlayerVersion(std::string version) { playerVersion_ = std::move(version); }
    std::int64_t screenWidth() const { return screenWidth_; }
    void setScreenWidth(std::int64_t w) { screenWidth_ = w; }
    std::int64_t screenHeight() const { return screenHeight_; }
    void setScreenHeight(std::int64_t h) { screenHeight_ = h; }

private:
    std::string playerName_;
    std::string playerVersion_;
    std::int64_t screenWidth_ = 0;
    std::int64_t screenHeight_ = 0;
};

// What the streaming sensor asks about the player while it measures a
// stream. The answers only read the player; they change nothing.
class StreamAdapter {
public:
    virtual ~StreamAdapter() = default;
    virtual const PlayerDescription& getMeta() const = 0;
    virtual std::int64_t getPosition() const = 0;  // seconds
    virtual std::int64_t getDuration() const = 0;  // seconds, 0 for a live stream
    virtual std::int64_t getWidth() const = 0;
    virtual std::int64_t getHeight() const = 0;
};

}  // namespace analytics
