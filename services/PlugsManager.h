#pragma once

#include "services/BaseManager.h"

namespace radio {

// The plugs of the front page, posted as an array of PlugDO.
// Listeners stay registered on "PLUGS_TOKEN" until they remove themselves;
// a failure posts the error (or nothing) on the same token.
class PlugsManager : public BaseManager {
public:
    static constexpr const char* kToken = "PLUGS_TOKEN";

    using BaseManager::addListener;
    using BaseManager::listen;
    using BaseManager::removeListener;
    static void addListener(const void* observer, Selector selector);
    [[nodiscard]] static base::ObserverToken listen(Selector selector);
    static void removeListener(const void* observer);

    static void fetchPlugs();
};

}  // namespace radio
