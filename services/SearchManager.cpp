/*
 * Runs searches and autocompletes whose answer goes to a single target. The query text becomes
 * part of the notification token; fetchOneShot gets the answer and fail callbacks for that token
 * and target from BaseManager, then starts the request with them. The token and the request must
 * come from the same parameters, which both public fetches see to.
 */
#include "services/SearchManager.h"

#include "core/SearchParametersDO.h"
#include "services/SearchAPIService.h"

namespace radio {

namespace {

// Null parameters and a missing q both give an empty text, so the token is then the prefix and an
// underscore.
std::string queryOf(const std::shared_ptr<SearchParametersDO>& parameters) {
    return parameters ? parameters->q().value_or("") : std::string();
}

}  // namespace

std::shared_ptr<SearchParametersDO> SearchManager::consturctSearchParametersWithQ(
    const std::string& q, const base::Value& page, const base::Value& maxResults, bool includeHighlights,
    const base::Value& medium, bool superFilter, const base::Value& categories) {
    // With q "news", page 2 and the rest absent or false, the dictionary holds just q and page; a
    // false flag is not written as "false".
    base::Value dictionary = base::Dictionary{{"q", q}};
    if (!page.isAbsent()) dictionary.set("page", page);
    if (!maxResults.isAbsent()) dictionary.set("maxResultsPerPage", maxResults);
    if (includeHighlights) dictionary.set("includeHighlights", "true");
    if (!medium.isAbsent()) dictionary.set("medium", medium);
    if (superFilter) dictionary.set("superFilter", "true");
    if (!categories.isAbsent()) dictionary.set("categories", categories);
    return SearchParametersDO::createFromDictionary(dictionary);
}

std::string SearchManager::tokenForSearch(const std::shared_ptr<SearchParametersDO>& parameters) {
    // For q "news" this gives "SEARCH_TOKEN_news". Only q counts, so searches for different pages
    // of the same query share a token.
    return std::string(kSearchTokenPrefix) + "_" + queryOf(parameters);
}

std::string SearchManager::tokenForAutocomplete(const std::shared_ptr<SearchParametersDO>& parameters) {
    return std::string(kAutocompleteTokenPrefix) + "_" + queryOf(parameters);
}

void SearchManager::fetchOneShot(Fetch fetch, const std::shared_ptr<SearchParametersDO>& parameters,
                                 const std::string& token, const Target& target, Selector selector) {
    // Made before the fetch, since its callbacks are what the request reports to.
    auto oneShot = BaseManager::oneShot(target, std::move(selector), token, "SearchManager");
    fetch(parameters, oneShot.answer, oneShot.fail, [](const base::Value&, const base::ErrorPtr&) {});
}

void SearchManager::fetchSearch(const std::shared_ptr<SearchParametersDO>& parameters, const Target& target,
                                Selector selector) {
    fetchOneShot(&SearchAPIService::fetchSearchWithParameters, parameters, tokenForSearch(parameters), target,
                 std::move(selector));
}

void SearchManager::fetchAutocomplete(const std::shared_ptr<SearchParametersDO>& parameters, const Target& target,
                                      Selector selector) {
    fetchOneShot(&SearchAPIService::fetchAutocompleteWithParameters, parameters, tokenForAutocomplete(parameters),
                 target, std::move(selector));
}

}  // namespace radio
