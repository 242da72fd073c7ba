#pragma once

#include "base/Value.h"

#include <optional>
#include <string>

namespace radio {

// What a page address of the radio site says about the item the page plays.
class RadioURLObject : public base::Object {
public:
    std::string className() const override { return "RadioURLObject"; }

    // A channel on a live page, a programme on an on-demand page.
    const std::optional<std::string>& mediaId() const { return mediaId_; }
    void setMediaId(std::optional<std::string> id) { mediaId_ = std::move(id); }
    // The start time written in the address, in whole seconds; never on a
    // live page.
    std::optional<long long> position() const { return position_; }
    void setPosition(std::optional<long long> seconds) { position_ = seconds; }
    bool isLive() const { return isLive_; }
    void setIsLive(bool live) { isLive_ = live; }

private:
    std::optional<std::string> mediaId_;
    std::optional<long long> position_;
    bool isLive_ = false;
};

}  // namespace radio
