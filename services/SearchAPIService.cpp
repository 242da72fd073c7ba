/*
 * Sends search and autocomplete queries and turns the answer into records. Both fetches build
 * their URL from the parameters and share fetchResponse, which is told the record class to create,
 * so they differ only in endpoint and class. The result travels as a base::Value because it may be
 * one record or an array of them.
 */
#include "services/SearchAPIService.h"

#include "core/AutocompleteResponseDO.h"
#include "core/SearchParametersDO.h"
#include "core/SearchResponseDO.h"
#include "services/APISupport.h"

namespace radio {

namespace {

// Null parameters give an empty query, not an error.
base::Value queryOf(const std::shared_ptr<SearchParametersDO>& parameters) {
    return parameters ? parameters->toDictionary() : base::Value::dictionary();
}

// The common fetch, where a missing success callback counts as a missing value.
void fetchResponse(const std::string& url, const RecordClass& responseClass, SearchAPIService::Success success,
                   JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally) {
    // The lambda holds responseClass by reference, so the class description has to live until the
    // answer arrives. failure is copied into the lambda and passed to send as well, so it must not
    // be moved here.
    ServiceRequest::send(
        url,
        [&responseClass, success, failure](const base::Value& value) {
            // Checked only when an answer has arrived: without a success callback the request is
            // still sent, and failure then hears a null error.
            if (!success) {
                if (failure) failure(nullptr);
                return;
            }
            if (value.isArray())
                success(OvPropertyMappedObject::createObjectsFromArray(responseClass, value));
            else
                success(base::Value(OvPropertyMappedObject::createFromDictionary(responseClass, value)));
        },
        failure, std::move(finally));
}

}  // namespace

void SearchAPIService::fetchSearchWithParameters(const std::shared_ptr<SearchParametersDO>& parameters, Success success,
                                                 JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally) {
    fetchResponse(createURLForSearch(parameters), SearchResponseDO::recordClass(), std::move(success),
                  std::move(failure), std::move(finally));
}

void SearchAPIService::fetchAutocompleteWithParameters(const std::shared_ptr<SearchParametersDO>& parameters,
                                                       Success success, JsonHttpRequest::Failure failure,
                                                       JsonHttpRequest::Finally finally) {
    fetchResponse(createURLForAutocomplete(parameters), AutocompleteResponseDO::recordClass(), std::move(success),
                  std::move(failure), std::move(finally));
}

std::string SearchAPIService::createURLForSearch(const std::shared_ptr<SearchParametersDO>& parameters) {
    return APISupport::constructAPIUrlForEndpoint("/search", queryOf(parameters));
}

std::string SearchAPIService::createURLForAutocomplete(const std::shared_ptr<SearchParametersDO>& parameters) {
    return APISupport::constructAPIUrlForEndpoint("/autocomplete", queryOf(parameters));
}

}  // namespace radio
