/*
 * Keeps the index as one property list that is read, edited in memory and written back whole for
 * each batch of added items. Changes are closures in the Store's queue, and one drain at a time
 * runs them on a background work queue. A change holds fileMu while it touches the file and calls
 * its completion after letting go. Reading through items() skips the queue and takes only fileMu,
 * so it shows what has been stored, not changes still waiting.
 */
#include "search/SearchIndex.h"

#include "base/FileSystem.h"
#include "base/Shared.h"
#include "base/WorkQueue.h"

#include <deque>
#include <mutex>

namespace search {

namespace {

// The keys and value kinds written here must match those decode reads; a key changed on one side
// alone would read back as an empty field.
base::Value encode(const SearchableItem& item) {
    base::Value d = base::Value::dictionary();
    d.set("uniqueIdentifier", item.uniqueIdentifier);
    d.set("domainIdentifier", item.domainIdentifier);
    d.set("contentType", item.contentType);
    d.set("title", item.title);
    base::Value keywords = base::Value::array();
    for (const auto& k : item.keywords) keywords.append(k);
    d.set("keywords", keywords);
    d.set("thumbnailData", item.thumbnailData);
    return d;
}

// Tolerant of incomplete entries: a field without a usable value becomes empty, and a keyword that
// is not a string is skipped, so one bad field does not lose the entry.
SearchableItem decode(const base::Value& d) {
    SearchableItem item;
    item.uniqueIdentifier = d["uniqueIdentifier"].string().value_or("");
    item.domainIdentifier = d["domainIdentifier"].string().value_or("");
    item.contentType = d["contentType"].string().value_or("");
    item.title = d["title"].string().value_or("");
    auto keywords = d["keywords"];
    for (std::size_t i = 0; i < keywords.size(); ++i)
        if (auto k = keywords[i].string()) item.keywords.push_back(*k);
    base::Value thumbnail = d["thumbnailData"];
    if (const auto* data = thumbnail.data()) item.thumbnailData = *data;
    return item;
}

}  // namespace

// The file and the index's serial queue, shared by the queued work so that
// the index object itself may go away while work is pending.
struct SearchIndex::Store {
    std::string path;
    mutable std::mutex fileMu;

    std::mutex queueMu;
    std::deque<std::function<void()>> queue;
    bool draining = false;

    // Call with fileMu held. A missing file, text that does not parse and a list that is not an
    // array all give no entries; elements that are not dictionaries are passed over.
    std::vector<SearchableItem> read() const {
        std::vector<SearchableItem> out;
        auto bytes = base::FileSystem::readFile(path);
        if (!bytes) return out;
        auto parsed = base::Value::parsePropertyList(*bytes);
        if (!parsed.ok() || !parsed.value.isArray()) return out;
        for (std::size_t i = 0; i < parsed.value.size(); ++i)
            if (parsed.value[i].isDictionary()) out.push_back(decode(parsed.value[i]));
        return out;
    }

    // Call with fileMu held. Replaces the whole stored list and returns null on success. The
    // directory is created first, as on first use it may not exist yet.
    base::ErrorPtr write(const std::vector<SearchableItem>& items) {
        base::Value list = base::Value::array();
        for (const auto& item : items) list.append(encode(item));
        auto text = list.toPropertyList();
        base::FileSystem::createDirectories(base::FileSystem::deletingLastPathComponent(path));
        if (!text || !base::FileSystem::writeFileAtomically(path, *text))
            return base::Error::make(kErrorDomain, 1, "The search index could not be stored.");
        return nullptr;
    }

    // Self must point to this same Store; it keeps the Store alive until the drain is over. Only
    // the call that finds no drain active starts one: if A, B and C are queued quickly, A starts
    // it and B and C are merely appended, which keeps the changes in order.
    void enqueue(const std::shared_ptr<Store>& self, std::function<void()> work) {
        {
            std::lock_guard lock(queueMu);
            queue.push_back(std::move(work));
            if (draining) return;
            draining = true;
        }
        base::WorkQueue::global(base::WorkQueue::Priority::Background).async([self] { self->drain(); });
    }

    void drain() {
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard lock(queueMu);
                if (queue.empty()) {
                    // Cleared under the same lock that found the queue empty. Otherwise work could
                    // be added in between, see a drain still active, and be left in the queue with
                    // nobody to run it.
                    draining = false;
                    return;
                }
                work = std::move(queue.front());
                queue.pop_front();
            }
            // Runs without queueMu, because a completion may queue another change, and locking
            // that mutex again on the same thread would deadlock.
            work();
        }
    }
};

std::shared_ptr<SearchIndex> SearchIndex::defaultIndex() {
    static std::mutex mu;
    static base::SharedSlot<SearchIndex> slot;
    // Covers both the lookup and the creation, so that threads asking at the same time do not use
    // the slot together.
    std::lock_guard lock(mu);
    return slot.get([] {
        auto path = base::FileSystem::join(base::Home::path(), "Library/SearchIndex/items.plist");
        return std::make_shared<SearchIndex>(path);
    });
}

SearchIndex::SearchIndex(std::string filePath) : store_(std::make_shared<Store>()) {
    store_->path = std::move(filePath);
}

void SearchIndex::deleteAllItems(Completion completion) {
    auto store = store_;
    store->enqueue(store, [store, completion = std::move(completion)] {
        base::ErrorPtr error;
        {
            std::lock_guard lock(store->fileMu);
            // Stores an empty list; the file itself stays.
            error = store->write({});
        }
        // Called after fileMu is released, so that a completion can call items() without
        // deadlocking.
        if (completion) completion(error);
    });
}

void SearchIndex::indexItems(std::vector<SearchableItem> items, Completion completion) {
    auto store = store_;
    store->enqueue(store, [store, items = std::move(items), completion = std::move(completion)] {
        base::ErrorPtr error;
        {
            std::lock_guard lock(store->fileMu);
            auto current = store->read();
            // A known identifier is replaced in its old position and a new one goes to the end: a,
            // b stored and b, c indexed gives a, new b, c. Items appended earlier in the batch are
            // searched too, so of two with the same identifier the later one wins.
            for (const auto& item : items) {
                bool replaced = false;
                for (auto& existing : current) {
                    if (existing.uniqueIdentifier == item.uniqueIdentifier) {
                        existing = item;
                        replaced = true;
                        break;
                    }
                }
                if (!replaced) current.push_back(item);
            }
            error = store->write(current);
        }
        if (completion) completion(error);
    });
}

// Reads the file on the calling thread and waits while a change is being stored.
std::vector<SearchableItem> SearchIndex::items() const {
    std::lock_guard lock(store_->fileMu);
    return store_->read();
}

// Needs no lock, as the path is set in the constructor and not changed afterwards.
const std::string& SearchIndex::filePath() const { return store_->path; }

}  // namespace search
