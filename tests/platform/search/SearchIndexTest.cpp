/*
 * Exercises an index of searchable items that stores its changes in a plist file and reports each
 * change through a completion off the main thread. The tests queue changes, wait on the main loop
 * until the completions have set an atomic flag or counter, and only then read the items back.
 * They cover a rewrite started inside a completion, replacement by identifier, and files that
 * cannot be read or written.
 */
#include "search/SearchIndex.h"

#include "base/FileSystem.h"
#include "base/RunLoop.h"

#include "support/RadioTest.h"

#include <atomic>

namespace {

class SearchIndexTest : public radio::test::RadioTest {
protected:
    // Everything but the identifier and title is fixed, so two calls with the same arguments give
    // equal items, and the title doubles as the first keyword.
    static search::SearchableItem channel(const std::string& id, const std::string& title) {
        search::SearchableItem item;
        item.uniqueIdentifier = id;
        item.domainIdentifier = "Channel";
        item.contentType = search::SearchableItem::kContentTypeAudio;
        item.title = title;
        item.keywords = {title, "radio"};
        item.thumbnailData = {0x89, 'P', 'N', 'G'};
        return item;
    }
};

TEST_F(SearchIndexTest, RewritingTheIndexFromTheDeletionCompletionPersistsAcrossARestart) {
    auto index = search::SearchIndex::defaultIndex();
    index->indexItems({channel("old:isNotDistrict", "Old")});

    std::atomic<bool> done{false};
    std::atomic<bool> completionOffMain{false};
    index->deleteAllItems([&](const base::ErrorPtr& error) {
        // Stored before the nested change is queued, so once done is seen as true this flag has
        // its final value.
        completionOffMain = !base::RunLoop::isMainThread() && !error;
        search::SearchIndex::defaultIndex()->indexItems(
            {channel("yox1:isNotDistrict", "Yox 1"), channel("yox1_ostlandet:isDistrict", "Yox 1 Østlandet")},
            [&](const base::ErrorPtr& e) {
                done = !e;
                // The main thread is waiting in its run loop, and the wake makes it look at the
                // flag again.
                base::RunLoop::main().wake();
            });
    });
    ASSERT_TRUE(runUntil([&] { return done.load(); }));
    EXPECT_TRUE(completionOffMain);

    simulateRestart();
    // Asks for the default index anew, since the check is about what was read from disk and not
    // what the earlier object held.
    auto items = search::SearchIndex::defaultIndex()->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], channel("yox1:isNotDistrict", "Yox 1"));
    EXPECT_EQ(items[1].uniqueIdentifier, "yox1_ostlandet:isDistrict");
    EXPECT_EQ(items[1].keywords, (std::vector<std::string>{"Yox 1 Østlandet", "radio"}));
    EXPECT_TRUE(base::FileSystem::exists(base::FileSystem::join(home(), "Library/SearchIndex/items.plist")));
}

TEST_F(SearchIndexTest, AnItemWithAKnownIdentifierReplacesTheOldEntry) {
    auto index = search::SearchIndex::defaultIndex();
    std::atomic<int> completions{0};
    // Each completion runs on the index's queue and wakes the wait below.
    const auto complete = [&](const base::ErrorPtr&) {
        ++completions;
        base::RunLoop::main().wake();
    };
    index->indexItems({channel("a", "A"), channel("b", "B")}, complete);
    index->indexItems({channel("a", "A2")}, complete);
    ASSERT_TRUE(runUntil([&] { return completions == 2; }));
    auto items = index->items();
    ASSERT_EQ(items.size(), 2u);
    // The replacement keeps the old entry's place: A2 is still ahead of B.
    EXPECT_EQ(items[0].title, "A2");
    EXPECT_EQ(items[1].title, "B");
}

TEST_F(SearchIndexTest, AnUnreadableFileReadsAsEmptyAndAFailedWriteIsReported) {
    auto path = base::FileSystem::join(home(), "index/items.plist");
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(path, "<plist><array><dict>"));
    search::SearchIndex broken(path);
    EXPECT_TRUE(broken.items().empty());

    // A folder where the file should be: the change cannot be stored.
    auto blocked = base::FileSystem::join(home(), "blocked/items.plist");
    // Making a directory with the file's own name blocks the write without relying on file
    // permissions.
    ASSERT_TRUE(base::FileSystem::createDirectories(blocked));
    search::SearchIndex unwritable(blocked);
    std::atomic<bool> failed{false};
    unwritable.indexItems({channel("a", "A")}, [&](const base::ErrorPtr& e) {
        // Stays false on success or on an error of another domain, so either one makes the wait
        // below fail.
        failed = e && e->domain() == search::SearchIndex::kErrorDomain;
        base::RunLoop::main().wake();
    });
    ASSERT_TRUE(runUntil([&] { return failed.load(); }));
}

}  // namespace
