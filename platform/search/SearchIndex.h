#pragma once

#include "search/SearchableItem.h"

#include "base/Error.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace search {

// The device's search index for this application, kept in a file in the
// application home. Changes run in order on the index's own queue (off the
// main thread); a completion runs there too, once the change is stored,
// with an error when it could not be.
class SearchIndex {
public:
    using Completion = std::function<void(const base::ErrorPtr& error)>;
    static constexpr const char* kErrorDomain = "SearchIndex";

    // The index in the application home ("Library/SearchIndex/items.plist").
    // Safe to call from the index's queue.
    static std::shared_ptr<SearchIndex> defaultIndex();

    explicit SearchIndex(std::string filePath);

    void deleteAllItems(Completion completion = {});
    // Adds the items; an item whose unique identifier is already indexed
    // replaces the old entry.
    void indexItems(std::vector<SearchableItem> items, Completion completion = {});

    // The stored entries in the order they were indexed, read from the file.
    // An unreadable file reads as no entries.
    std::vector<SearchableItem> items() const;
    const std::string& filePath() const;

private:
    struct Store;
    std::shared_ptr<Store> store_;
};

}  // namespace search
