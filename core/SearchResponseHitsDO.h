#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class ResponseHitDO;
class SearchHitHighLightDO;

// One hit of a search answer with its highlighted snippets.
class SearchResponseHitsDO : public OvPropertyMappedObject {
    OV_RECORD(SearchResponseHitsDO, OvPropertyMappedObject)

public:
    std::optional<std::string> type() const;
    std::shared_ptr<ResponseHitDO> hit() const;
    std::shared_ptr<SearchHitHighLightDO> highlights() const;

    bool isSeries() const;   // type is exactly "serie"
    bool isEpisode() const;  // type is exactly "episode"
};

}  // namespace radio
