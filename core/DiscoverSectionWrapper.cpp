/*
 * Fills a wrapper field by field from one JSON object and lets the decoder's finish turn it into
 * the result; equality looks at only two of the four fields.
 */
#include "core/DiscoverSectionWrapper.h"

namespace radio {

base::Decoded<DiscoverSectionWrapper> DiscoverSectionWrapper::decode(base::JsonDecoder& json) {
    DiscoverSectionWrapper wrapper;
    wrapper.type_ = json.enumeration<DiscoverSectionType>("type");
    json.optional("lookup", wrapper.lookup_);
    json.optional("included", wrapper.included_);
    json.optional("_links", wrapper.links_);
    return json.finish(std::move(wrapper));
}

bool DiscoverSectionWrapper::operator==(const DiscoverSectionWrapper& other) const {
    return type_ == other.type_ && included_ == other.included_;
}

}  // namespace radio
