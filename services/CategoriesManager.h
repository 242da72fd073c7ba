#pragma once

#include "services/BaseManager.h"

namespace radio {

// The programme categories, posted as an array of CategoryDO.
// Listeners stay registered on "CATEGORIES_TOKEN" until they remove themselves;
// a failure posts the error (or nothing) on the same token.
class CategoriesManager : public BaseManager {
public:
    static constexpr const char* kToken = "CATEGORIES_TOKEN";

    using BaseManager::addListener;
    using BaseManager::listen;
    using BaseManager::removeListener;
    static void addListener(const void* observer, Selector selector);
    [[nodiscard]] static base::ObserverToken listen(Selector selector);
    static void removeListener(const void* observer);

    static void fetchAvailablleCategories();
};

}  // namespace radio
