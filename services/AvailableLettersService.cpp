/*
 * Fetches the index letters for radio by building the endpoint URL and handing it, with the three
 * callbacks, to the generic record request.
 */
#include "services/AvailableLettersService.h"

#include "core/LetterElementDO.h"
#include "services/APISupport.h"

namespace radio {

namespace {

constexpr const char* kMedium = "radio";

}  // namespace

void AvailableLettersService::fetchAvailableLettersOnSuccess(Success success, JsonHttpRequest::Failure failure,
                                                             JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecords<LetterElementDO>(createURLForLetters(), std::move(success), std::move(failure),
                                                  std::move(finally));
}

std::string AvailableLettersService::createURLForLetters() {
    // The flag is passed as the text "false", so the query carries that word and not a number.
    return APISupport::constructAPIUrlForEndpoint(std::string("medium/") + kMedium + "/letters",
                                                  base::Dictionary{{"inSuperUniverse", "false"}});
}

}  // namespace radio
