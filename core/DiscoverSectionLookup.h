#pragma once

#include "core/DiscoverLookupLinks.h"
#include "core/DiscoverSection.h"

#include "base/Error.h"
#include "base/JsonDecoder.h"
#include "rx/Observable.h"
#include "rx/ReplaySubject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace radio {

// A Discover section that the page names only by its link, fetched when its
// row is shown. Shared between the page, its row and the fetch in flight:
// copies share one fetch state.
class DiscoverSectionLookup {
public:
    // Fails without a decodable "_links" object; starts with no section, no
    // error, neither flag set and a data subject with no value.
    static base::Decoded<DiscoverSectionLookup> decode(base::JsonDecoder& json);

    // The row title shown before and after the fetch.
    const std::optional<std::string>& title() const { return title_; }
    const DiscoverLookupLinks& links() const { return links_; }

    // The last section received, for the lookup's own answer handling.
    const std::optional<DiscoverSection>& section() const { return state_->section; }
    void setSection(std::optional<DiscoverSection> section) { state_->section = std::move(section); }
    // The error of the last failed fetch.
    const base::ErrorPtr& error() const { return state_->error; }
    void setError(base::ErrorPtr error) { state_->error = std::move(error); }
    bool isFetchingData() const { return state_->isFetchingData; }
    void setIsFetchingData(bool fetching) { state_->isFetchingData = fetching; }
    // Set when the first fetch starts and never cleared.
    bool hasFetchedData() const { return state_->hasFetchedData; }
    void setHasFetchedData(bool fetched) { state_->hasFetchedData = fetched; }

    // Keeps the last section only; replaced by a new one after a failed fetch.
    const rx::ReplaySubject<DiscoverSection>& dataSubject() const { return state_->dataSubject; }
    // The current subject as a stream: its last section, if any, then each
    // later one, or the error that ends it. After a failure, read it again
    // for the sections of later fetches.
    rx::Observable<DiscoverSection> dataObservable() const { return state_->dataSubject.asObservable(); }
    // Starts a fetch of the section behind links().selfLink() and returns at
    // once; each call sends its own request. A section equal to the one held
    // ends the fetch and is not sent again; another one is held and sent on
    // dataSubject(). A failure is kept in error(), ends the current subject
    // with it and puts a new subject in its place.
    void fetchData();

    // Equal "self" links; nothing else is compared.
    bool operator==(const DiscoverSectionLookup& other) const;

    // What fetchData asks for a section: the services' section lookup,
    // installed at start (ServiceSeams), since core does not include them.
    // Until then every fetch fails with kNoFetcherErrorCode.
    using SectionFetcher = std::function<rx::Observable<DiscoverSection>(const std::string& selfLink)>;
    static void setSectionFetcher(SectionFetcher fetcher);
    static constexpr const char* kErrorDomain = "radio.DiscoverSectionLookup";
    static constexpr long kNoFetcherErrorCode = 1;

private:
    struct FetchState {
        std::optional<DiscoverSection> section;
        base::ErrorPtr error;
        bool isFetchingData = false;
        bool hasFetchedData = false;
        rx::ReplaySubject<DiscoverSection> dataSubject{1};
    };

    std::optional<std::string> title_;
    DiscoverLookupLinks links_;
    // Held by the fetches in flight too, so that their answers land.
    std::shared_ptr<FetchState> state_ = std::make_shared<FetchState>();
};

}  // namespace radio
