#pragma once

#include "services/BaseManager.h"

namespace radio {

// The A-to-Z index of every programme, posted as an IndexElementsModel.
// Listeners stay registered on "INDEXELEMENTS_TOKEN" until they remove themselves;
// a failure posts the error (or nothing) on the same token.
class IndexElementsManager : public BaseManager {
public:
    static constexpr const char* kToken = "INDEXELEMENTS_TOKEN";

    using BaseManager::addListener;
    using BaseManager::listen;
    using BaseManager::removeListener;
    static void addListener(const void* observer, Selector selector);
    [[nodiscard]] static base::ObserverToken listen(Selector selector);
    static void removeListener(const void* observer);

    static void fetchIndexElements();
};

}  // namespace radio
