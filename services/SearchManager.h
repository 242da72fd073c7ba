#pragma once

#include "services/BaseManager.h"

#include <memory>
#include <string>

namespace radio {

class SearchParametersDO;

// Search and autocomplete answers, posted as SearchResponseDO and
// AutocompleteResponseDO records (or arrays of them), or the error.
class SearchManager : public BaseManager {
public:
    static constexpr const char* kSearchTokenPrefix = "SEARCH_TOKEN";
    static constexpr const char* kAutocompleteTokenPrefix = "AUTOCOMPLETE_TOKEN";

    // "q" always; page, maxResultsPerPage, medium and categories when given
    // (not absent); includeHighlights and superFilter as "true" when set,
    // else left out.
    static std::shared_ptr<SearchParametersDO> consturctSearchParametersWithQ(
        const std::string& q, const base::Value& page, const base::Value& maxResults, bool includeHighlights,
        const base::Value& medium, bool superFilter, const base::Value& categories);

    // "SEARCH_TOKEN_<q>" and "AUTOCOMPLETE_TOKEN_<q>"
    static std::string tokenForSearch(const std::shared_ptr<SearchParametersDO>& parameters);
    static std::string tokenForAutocomplete(const std::shared_ptr<SearchParametersDO>& parameters);

    // One-shot: the target hears the one answer on the query's token.
    static void fetchSearch(const std::shared_ptr<SearchParametersDO>& parameters, const Target& target,
                            Selector selector);
    static void fetchAutocomplete(const std::shared_ptr<SearchParametersDO>& parameters, const Target& target,
                                  Selector selector);

private:
    using Fetch = void (*)(const std::shared_ptr<SearchParametersDO>&, std::function<void(const base::Value&)>,
                           JsonHttpRequest::Failure, JsonHttpRequest::Finally);
    static void fetchOneShot(Fetch fetch, const std::shared_ptr<SearchParametersDO>& parameters,
                             const std::string& token, const Target& target, Selector selector);
};

}  // namespace radio
