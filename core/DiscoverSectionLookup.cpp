#include "core/DiscoverSectionLookup.h"

namespace radio {

namespace {

// Set once at start, before any fetch; never reset between tests.
DiscoverSectionLookup::SectionFetcher& sectionFetcher() {
    static DiscoverSectionLookup::SectionFetcher fetcher;
    return fetcher;
}

rx::Observable<DiscoverSection> fetchSection(const std::string& selfLink) {
    if (const auto& fetcher = sectionFetcher()) return fetcher(selfLink);
    return rx::Observable<DiscoverSection>::error(
        base::Error::make(DiscoverSectionLookup::kErrorDomain, DiscoverSectionLookup::kNoFetcherErrorCode,
                          "No section lookup is installed."));
}

}  // namespace

void DiscoverSectionLookup::setSectionFetcher(SectionFetcher fetcher) { sectionFetcher() = std::move(fetcher); }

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
    fetchSection(links_.selfLink())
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
