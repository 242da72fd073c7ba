#pragma once

#include "services/BaseManager.h"

#include <string>

namespace radio {

// The A-to-Z index of one category, posted as an IndexElementsModel.
// Each fetch makes a token of its own and hears the one answer (or the
// error, or nothing) with the requester registered only until then.
class IndexElementsByCategoryManager : public BaseManager {
public:
    static constexpr const char* kTokenPrefix = "INDEX_ELEMENTS_TOKEN";

    static std::string tokenForCategory(const std::string& categoryId);
    static void fetchIndexElementsForCategory(const std::string& categoryId, const Target& target, Selector selector);
};

}  // namespace radio
