#pragma once

#include "services/BaseManager.h"

namespace radio {

// The recommended programmes, posted as an array of ProgramDO.
// Listeners stay registered on "RECOMMENDED_LIST_TOKEN" until they remove themselves;
// a failure posts the error (or nothing) on the same token.
class RecommendedProgramsManager : public BaseManager {
public:
    static constexpr const char* kToken = "RECOMMENDED_LIST_TOKEN";

    using BaseManager::addListener;
    using BaseManager::listen;
    using BaseManager::removeListener;
    static void addListener(const void* observer, Selector selector);
    [[nodiscard]] static base::ObserverToken listen(Selector selector);
    static void removeListener(const void* observer);

    static void fetchRecommendedPrograms();
};

}  // namespace radio
