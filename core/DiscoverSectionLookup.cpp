#include "core/DiscoverSectionLookup.h"

// The lookup fetches its own section, so this record reaches into the
// services for the one request it sends.
#include "services/DiscoverSectionLookupAPIService.h"

namespace radio {

base::Decoded<DiscoverSectionLookup> DiscoverSectionLookup::decode(base::JsonDecoder& json) {
    DiscoverSectionLookup lookup;
    json.require("_links", lookup.links_);
    json.optional("title", lookup.title_);
    return json.finish(std::move(lookup));
}

void DiscoverSectionLookup::fetchData() {
    state_->error = nullptr;
    state_->hasFetchedData = true;
    state_->isFetchingData = true;
    // Not kept: nothing cancels the request, and its handlers hold the state
    // until the answer comes.
    DiscoverSectionLookupAPIService::fetchSection(links_.selfLink())
        .subscribe(
            [state = state_](const DiscoverSection& section) {
                state->isFetchingData = false;
                // The same section again changes nothing and is not sent again.
                if (state->section && *state->section == section) return;
                state->section = section;
                state->dataSubject.onNext(section);
            },
            [state = state_](const base::ErrorPtr& error) {
                state->isFetchingData = false;
                state->error = error;
                state->section.reset();
                auto ended = state->dataSubject;
                state->dataSubject = rx::ReplaySubject<DiscoverSection>(1);
                ended.onError(error);
            });
}

bool DiscoverSectionLookup::operator==(const DiscoverSectionLookup& other) const {
    return links_.selfLink() == other.links_.selfLink();
}

}  // namespace radio
