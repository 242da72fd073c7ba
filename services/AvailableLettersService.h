#pragma once

#include "services/ServiceRequest.h"

#include <string>

namespace radio {

class LetterElementDO;

// The letters of the A-to-Z index that hold programmes.
struct AvailableLettersService {
    using Success = std::function<void(const Records<LetterElementDO>& letters)>;

    static void fetchAvailableLettersOnSuccess(Success success, JsonHttpRequest::Failure failure,
                                               JsonHttpRequest::Finally finally);

    static std::string createURLForLetters();
};

}  // namespace radio
