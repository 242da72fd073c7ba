#pragma once

#include "analytics/Hit.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace analytics {

// A tracker of the web-analytics client: it sends hits for one property and
// keeps the screen name and custom dimensions for every later hit until
// they are set again.
class WebTracker {
public:
    WebTracker(std::string name, std::string propertyId);

    const std::string& name() const { return name_; }
    const std::string& propertyId() const { return propertyId_; }

    const std::optional<std::string>& screenName() const { return screenName_; }
    void setScreenName(std::optional<std::string> name) { screenName_ = std::move(name); }
    std::optional<std::string> customDimension(long long index) const;
    void setCustomDimension(long long index, std::string value) { dimensions_[index] = std::move(value); }
    bool allowsAdvertisingIdentifierCollection() const { return allowsAdvertisingId_; }
    void setAllowsAdvertisingIdentifierCollection(bool allows);

    // Stamps the hit with the kept fields and records it; nothing is sent
    // while the client is opted out.
    void send(Hit hit);
    const std::vector<Hit>& sentHits() const { return sent_; }

private:
    std::string name_;
    std::string propertyId_;
    std::optional<std::string> screenName_;
    std::map<long long, std::string> dimensions_;
    bool allowsAdvertisingId_ = false;
    std::vector<Hit> sent_;
};

}  // namespace analytics
