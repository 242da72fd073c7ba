#pragma once

#include "core/DiscoverLinks.h"
#include "core/DiscoverSection.h"
#include "core/DiscoverSectionLookup.h"
#include "core/DiscoverSectionType.h"

#include "base/JsonDecoder.h"

#include <memory>
#include <optional>

namespace radio {

// One entry of the Discover page: a section given inline, or one to look up.
class DiscoverSectionWrapper {
public:
    // Never fails for an object: a "lookup" or "included" object that does
    // not decode leaves that field empty, and the type stays as given.
    static base::Decoded<DiscoverSectionWrapper> decode(base::JsonDecoder& json);

    DiscoverSectionType type() const { return type_; }
    const std::optional<DiscoverSection>& included() const { return included_; }
    // Shared by every copy of the wrapper, since its fetch state changes.
    const std::shared_ptr<DiscoverSectionLookup>& lookup() const { return lookup_; }
    // "_links".
    const std::optional<DiscoverLinks>& links() const { return links_; }

    // Same type and equal inline sections; lookups and links are not
    // compared, so two lookup wrappers are equal whatever their links.
    bool operator==(const DiscoverSectionWrapper& other) const;

private:
    DiscoverSectionType type_ = DiscoverSectionType::unknown;
    std::optional<DiscoverSection> included_;
    std::shared_ptr<DiscoverSectionLookup> lookup_;
    std::optional<DiscoverLinks> links_;
};

}  // namespace radio
