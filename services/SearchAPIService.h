#pragma once

#include "services/ServiceRequest.h"

#include <memory>
#include <string>

namespace radio {

class SearchParametersDO;

// Search and its autocomplete. The parameters' set fields are the query.
struct SearchAPIService {
    // An array answer gives an array Value of records, any other answer one
    // record (SearchResponseDO, or AutocompleteResponseDO).
    using Success = std::function<void(const base::Value& result)>;

    static void fetchSearchWithParameters(const std::shared_ptr<SearchParametersDO>& parameters, Success success,
                                          JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally);
    static void fetchAutocompleteWithParameters(const std::shared_ptr<SearchParametersDO>& parameters, Success success,
                                                JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally);

    static std::string createURLForSearch(const std::shared_ptr<SearchParametersDO>& parameters);
    static std::string createURLForAutocomplete(const std::shared_ptr<SearchParametersDO>& parameters);
};

}  // namespace radio
