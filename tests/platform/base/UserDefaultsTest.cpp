/*
 * Drives the settings store through its setters, typed readers and both ways of writing, then
 * checks what the property list file holds. Proof comes either from simulateRestart(), after which
 * defaults() is asked again, or from a second UserDefaults opened on the same path, which cannot
 * see the first one's memory. The failure tests damage, block or replace the file and then look at
 * three things: the console message, the file itself and what the store still answers. Files are
 * therefore put in place before the test first calls defaults() or opens its own store.
 */
#include "base/FileSystem.h"
#include "base/SystemConsole.h"
#include "base/UserDefaults.h"
#include "base/WorkQueue.h"

#include "support/RadioTest.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace {

// Takes every free file descriptor (under a lowered limit, if it was high)
// until it goes away: no file can be opened meanwhile, not even by root.
class NoFreeFileDescriptors {
public:
    // Only the soft limit is lowered. The hard limit stays as it was, which lets the destructor
    // raise the soft one again without privileges. The cap also bounds the loop below to a few
    // thousand calls.
    NoFreeFileDescriptors() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        if (lowered.rlim_cur > 4096) lowered.rlim_cur = 4096;
        setrlimit(RLIMIT_NOFILE, &lowered);
        int first = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (first >= 0) taken_.push_back(first);
        // F_DUPFD_CLOEXEC with 0 takes the lowest free descriptor each time, so gaps are filled
        // too. `first` does not change in the loop: it ends by the break, when no descriptor is
        // left, and is skipped if the open itself failed.
        while (first >= 0) {
            int fd = ::fcntl(first, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) break;
            taken_.push_back(fd);
        }
    }
    ~NoFreeFileDescriptors() {
        for (int fd : taken_) ::close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

// Gives bare names, the file at `path` included when it exists; to read one, join it to the folder
// again.
std::vector<std::string> filesBeside(const std::string& path) {
    return base::FileSystem::contentsOfDirectory(base::FileSystem::deletingLastPathComponent(path));
}

class UserDefaultsTest : public radio::test::RadioTest {
protected:
    // Asked for on each call instead of kept in a member, because simulateRestart() ends the store
    // a test has been using.
    base::UserDefaults& defaults() { return *base::UserDefaults::standard(); }
};

TEST_F(UserDefaultsTest, TypedReadersFollowThePlatform) {
    defaults().setObject(base::Value("12"), "text");
    defaults().setObject(base::Value(3.75), "real");
    defaults().setBool(true, "flag");
    defaults().setObject(base::Value(base::Array{base::Value(1)}), "list");
    EXPECT_EQ(defaults().stringForKey("text"), "12");
    EXPECT_EQ(defaults().integerForKey("text"), 12);
    EXPECT_EQ(defaults().stringForKey("real"), "3.75");
    // The fraction is cut off, not rounded: 3.75 gives 3, where rounding would give 4.
    EXPECT_EQ(defaults().integerForKey("real"), 3);
    EXPECT_TRUE(defaults().boolForKey("flag"));
    EXPECT_FALSE(defaults().boolForKey("missing"));
    EXPECT_EQ(defaults().integerForKey("missing"), 0);
    // A list has no text form, so the reader answers with nothing, while a number such as 3.75
    // above is turned into text.
    EXPECT_FALSE(defaults().stringForKey("list").has_value());
    EXPECT_TRUE(defaults().arrayForKey("list").isArray());
    EXPECT_TRUE(defaults().arrayForKey("text").isAbsent());
    EXPECT_TRUE(defaults().objectForKey("missing").isAbsent());
}

TEST_F(UserDefaultsTest, StoresCopiesAndRefusesWhatIsNotAPropertyList) {
    base::Value list = base::Value::array();
    defaults().setObject(list, "list");
    // Changes the caller's array after it was stored. If the store shared it, the size below would
    // be 1. The append to `read` checks the same on the way out.
    list.append(1);
    EXPECT_EQ(defaults().arrayForKey("list").size(), 0u);
    auto read = defaults().arrayForKey("list");
    read.append(2);
    EXPECT_EQ(defaults().arrayForKey("list").size(), 0u);

    // One null inside an array is enough to refuse the whole value: the setter returns false, the
    // key stays absent and the console says so.
    EXPECT_FALSE(defaults().setObject(base::Value(base::Array{base::Value::null()}), "bad"));
    EXPECT_TRUE(defaults().objectForKey("bad").isAbsent());
    EXPECT_TRUE(base::SystemConsole::contains("refused"));
}

TEST_F(UserDefaultsTest, SurvivesARestart) {
    defaults().setObject(base::Value("kept"), "a");
    defaults().setObject(base::Value(base::Data{1, 2, 3}), "b");
    defaults().setObject(base::Value(base::Date(1234.0)), "c");
    // No synchronize comes before this, so the text, the bytes and the date must all get through
    // the restart without the test asking for a write.
    simulateRestart();
    EXPECT_EQ(defaults().stringForKey("a"), "kept");
    EXPECT_EQ(defaults().dataForKey("b"), (base::Data{1, 2, 3}));
    EXPECT_EQ(defaults().objectForKey("c").date(), base::Date(1234.0));
}

TEST_F(UserDefaultsTest, BackgroundWritesReachTheFileInOrderAndNoneIsLost) {
    const std::string path = base::UserDefaults::standardFilePath();
    defaults().setObject(base::Value(1), "n");
    EXPECT_TRUE(defaults().synchronizeInBackground());
    ASSERT_TRUE(base::WorkQueue::global(base::WorkQueue::Priority::Background).waitUntilIdle(10));
    // A separate store has to load the file, so a 1 here cannot come from the memory of
    // defaults().
    EXPECT_EQ(base::UserDefaults(path).integerForKey("n"), 1) << "written by the worker";

    // Handed over one after another: the newest is what the file keeps,
    // whether the worker or synchronize writes it.
    for (int n = 2; n <= 20; ++n) {
        defaults().setObject(base::Value(n), "n");
        defaults().synchronizeInBackground();
    }
    // The worker may still hold older values at this point. If one of them, say 19, landed after
    // the 20 written here, the next check would read the wrong number.
    EXPECT_TRUE(defaults().synchronize());
    EXPECT_EQ(base::UserDefaults(path).integerForKey("n"), 20);

    // Still with the worker when the store ends: written before it goes.
    defaults().setObject(base::Value("last"), "t");
    defaults().synchronizeInBackground();
    simulateRestart();
    EXPECT_EQ(defaults().stringForKey("t"), "last");
    EXPECT_EQ(defaults().integerForKey("n"), 20);
}

TEST_F(UserDefaultsTest, ChangesAreWrittenSoonAfterwardsWithoutSynchronize) {
    defaults().setObject(base::Value(7), "n");
    // Setting a value changes memory alone; the file does not exist until a turn of the loop has
    // passed the change on.
    EXPECT_FALSE(base::FileSystem::exists(base::UserDefaults::standardFilePath()));
    // The loop's next turn hands the change to a worker, which writes it.
    advance(0);
    // The write happens on a real thread, which virtual time does not move, so it has to be waited
    // for before looking at the file.
    ASSERT_TRUE(base::WorkQueue::waitUntilAllIdle(5));
    EXPECT_TRUE(base::FileSystem::exists(base::UserDefaults::standardFilePath()));
    base::UserDefaults second(base::UserDefaults::standardFilePath());
    EXPECT_EQ(second.integerForKey("n"), 7);
}

TEST_F(UserDefaultsTest, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    std::string path = base::UserDefaults::standardFilePath();
    // The text breaks off after a key with no value and no closing tags, so it can be read but not
    // parsed. That is what sets this case apart from an unreadable file, which stays in place.
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(path, "<plist><dict><key>x</key>"));
    EXPECT_EQ(defaults().dictionaryRepresentation().size(), 0u);
    EXPECT_TRUE(base::SystemConsole::contains("moved aside"));
    auto folder = base::FileSystem::contentsOfDirectory(base::FileSystem::deletingLastPathComponent(path));
    bool aside = false;
    for (auto& name : folder) aside = aside || name.find(".corrupt-") != std::string::npos;
    EXPECT_TRUE(aside);
    defaults().setObject(base::Value("fresh"), "k");
    EXPECT_TRUE(defaults().synchronize());
    simulateRestart();
    EXPECT_EQ(defaults().stringForKey("k"), "fresh");
}

TEST_F(UserDefaultsTest, RemoveAndAbsentValueDeleteTheKey) {
    defaults().setObject(base::Value(1), "a");
    defaults().setObject(base::Value(2), "b");
    defaults().removeObjectForKey("a");
    // An absent Value deletes the key just as removeObjectForKey does. It is not the same as
    // Value::null(), which is refused inside an array.
    defaults().setObject(base::Value(), "b");
    EXPECT_EQ(defaults().dictionaryRepresentation().size(), 0u);
}

TEST_F(UserDefaultsTest, AStoredFileThatCannotBeReadIsKeptAndNotWrittenOver) {
    const std::string path = base::UserDefaults::standardFilePath();
    {
        base::UserDefaults before(path);
        before.setObject(base::Value("yes"), "kept");
        before.setObject(base::Value("old"), "changed");
        before.setObject(base::Value(1), "removed");
        ASSERT_TRUE(before.synchronize());
    }
    // Optional, so that the store can be opened while no descriptor is free and still be used
    // after they are given back.
    std::optional<base::UserDefaults> store;
    {
        NoFreeFileDescriptors none;
        store.emplace(path);
    }
    EXPECT_TRUE(base::SystemConsole::contains("cannot be read (Too many open files)"));
    EXPECT_TRUE(base::SystemConsole::contains("kept as they are"));
    // Failing to open a file says nothing about its contents, so it must not be treated as corrupt
    // and moved.
    EXPECT_FALSE(base::SystemConsole::contains("moved aside"));
    EXPECT_EQ(store->dictionaryRepresentation().size(), 0u);
    // Changes made meanwhile win over what the file holds once it is read.
    store->setObject(base::Value("new"), "changed");
    store->removeObjectForKey("removed");  // not in memory: nothing to remove
    store->setObject(base::Value(2), "added");
    // Descriptors are free again, so the file can now be read and joined with the changes in
    // memory before it is written. That is why "kept", unknown to the store until now, is found on
    // the next line.
    ASSERT_TRUE(store->synchronize());
    EXPECT_EQ(store->stringForKey("kept"), "yes");
    store.reset();
    base::UserDefaults after(path);
    EXPECT_EQ(after.stringForKey("kept"), "yes");
    EXPECT_EQ(after.stringForKey("changed"), "new");
    // The removal found no such key in memory and left nothing to apply later, so the file's 1
    // survives. "changed" was set meanwhile, and its "new" wins over the file's "old".
    EXPECT_EQ(after.integerForKey("removed"), 1);
    EXPECT_EQ(after.integerForKey("added"), 2);
}

TEST_F(UserDefaultsTest, WhatStandsInTheFilesPlaceIsNeverReplaced) {
    const std::string path = base::UserDefaults::standardFilePath();
    ASSERT_TRUE(base::FileSystem::createDirectories(path));  // a folder where the file should be
    // Gives the folder contents, so that the test can tell an untouched folder from one emptied or
    // made anew.
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(base::FileSystem::join(path, "inside"), "x"));
    defaults().setObject(base::Value(1), "k");
    EXPECT_FALSE(defaults().synchronize());
    EXPECT_TRUE(base::SystemConsole::contains("cannot be read (Is a directory)"));
    EXPECT_TRUE(base::SystemConsole::contains("changes not written"));
    EXPECT_TRUE(base::FileSystem::isDirectory(path));
    EXPECT_EQ(base::FileSystem::readFile(base::FileSystem::join(path, "inside")), "x");
    EXPECT_EQ(defaults().integerForKey("k"), 1) << "the running application still has its setting";

    if (::geteuid() != 0) {  // permissions hold only for others than root
        base::FileSystem::removeItem(path);
        simulateRestart();
        ASSERT_TRUE(base::FileSystem::writeFileAtomically(path, *base::Value(base::Dictionary{{"a", base::Value(1)}}).toPropertyList()));
        ::chmod(path.c_str(), 0);
        defaults().setObject(base::Value(2), "b");
        // With mode 0 the stored "a" cannot be read. Writing only "b" would lose it, so
        // synchronize has to fail and leave the file alone.
        EXPECT_FALSE(defaults().synchronize());
        ::chmod(path.c_str(), 0644);
        // Readable again, the file is taken in first, and "a" appears in a store that had only
        // been given "b".
        EXPECT_TRUE(defaults().synchronize());
        EXPECT_EQ(defaults().integerForKey("a"), 1);
    }
}

TEST_F(UserDefaultsTest, LeftoversOfKilledWritesAreRemovedWhenTheStoreOpens) {
    const std::string path = base::UserDefaults::standardFilePath();
    {
        base::UserDefaults before(path);
        before.setObject(base::Value(1), "a");
        ASSERT_TRUE(before.synchronize());
    }
    // What a write killed before its rename leaves: half a file under a temporary name.
    const std::string leftover = path + ".tmp-Xk3q9Z";
    // Same folder and same kind of suffix, but another file name in front: the cleanup has to
    // match its own store's full name, not just ".tmp-".
    const std::string otherStores = base::FileSystem::join(base::FileSystem::deletingLastPathComponent(path),
                                                           "other.plist.tmp-Ab12Cd");
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(leftover, "<?xml version=\"1.0\"?><plist><dict><key>a</key>"));
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(otherStores, "x"));
    EXPECT_EQ(defaults().integerForKey("a"), 1);
    EXPECT_FALSE(base::FileSystem::exists(leftover));
    EXPECT_TRUE(base::FileSystem::exists(otherStores)) << "another store's files are its own";
    defaults().setObject(base::Value(2), "a");
    EXPECT_TRUE(defaults().synchronize());
    // Covers the leftover and also the write just made, which must not leave a temporary file
    // behind. The literal has to agree with the file name in standardFilePath().
    for (const auto& name : filesBeside(path)) EXPECT_EQ(name.find("standard-user-defaults.plist.tmp-"), std::string::npos) << name;
}

TEST_F(UserDefaultsTest, EveryCorruptFileKeepsItsOwnCopyAndAFailedMoveSaysSo) {
    const std::string path = base::UserDefaults::standardFilePath();
    for (const char* corrupt : {"<plist><dict><key>first</key>", "<plist><dict><key>second</key>"}) {
        ASSERT_TRUE(base::FileSystem::writeFileAtomically(path, corrupt));
        // Ends the store between the two rounds, so that each corrupt text is met by a store
        // opening afresh and gets moved aside in its turn.
        simulateRestart();
        EXPECT_EQ(defaults().dictionaryRepresentation().size(), 0u);
    }
    std::vector<std::string> copies;
    for (const auto& name : filesBeside(path))
        if (name.find(".corrupt-") != std::string::npos)
            copies.push_back(*base::FileSystem::readFile(base::FileSystem::join(base::FileSystem::deletingLastPathComponent(path), name)));
    ASSERT_EQ(copies.size(), 2u) << "both within the same second";
    // Two names could still hold the same text; differing contents show that the second copy did
    // not replace the first.
    EXPECT_NE(copies[0], copies[1]);

    // A name with no room for the suffix: the move fails, as on a read-only home.
    base::SystemConsole::clear();
    // The name is 240 + 6 = 246 bytes, which fits the usual limit of 255. Adding ".corrupt-" makes
    // 255 already, so anything after it is too much.
    const std::string longPath = base::FileSystem::join(home(), std::string(240, 'd') + ".plist");
    std::ofstream(longPath) << "<plist><dict>";
    {
        base::UserDefaults store(longPath);
        EXPECT_FALSE(base::SystemConsole::contains("moved aside to"));
        EXPECT_TRUE(base::SystemConsole::contains("nor moved aside (File name too long)"));
        store.setObject(base::Value(1), "k");
        // The corrupt file still stands in its place, so writing would destroy the only copy. The
        // store keeps refusing, and the file reads back unchanged below.
        EXPECT_FALSE(store.synchronize());
    }
    EXPECT_EQ(base::FileSystem::readFile(longPath), "<plist><dict>");
}

TEST_F(UserDefaultsTest, TextsAndKeysReadBackExactlyOrAreRefusedWhenSet) {
    // XML parsers turn a bare carriage return, or one before a line feed, into a line feed, and
    // XML 1.0 does not allow characters such as \x01. Written raw, these texts would come back
    // changed or not at all. The keys "k\r" and "k" must also stay two separate entries.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"k\r", "carriage return"}, {"k", "without"}, {"crlf", "one\r\ntwo"}, {"cr", "a\rb\r"}, {"lf", "\nline\n"},
        {"controls", std::string("\x01\x1f\t")}};
    for (const auto& [key, text] : texts) EXPECT_TRUE(defaults().setObject(base::Value(text), key)) << key;
    ASSERT_TRUE(defaults().synchronize());
    simulateRestart();
    for (const auto& [key, text] : texts) EXPECT_EQ(defaults().stringForKey(key), text) << key;

    // The length is given because the constructor would otherwise stop at the zero byte and keep
    // only "cut": 3 + 1 + 4 = 8.
    const std::string nul("cut\0here", 8);
    EXPECT_FALSE(defaults().setObject(base::Value(nul), "nul"));
    EXPECT_FALSE(defaults().setObject(base::Value(base::Array{base::Value(nul)}), "nested"));
    EXPECT_FALSE(defaults().setObject(base::Value("text"), nul));
    // 1e20 seconds is some three trillion years, and such a date is refused when set, not when the
    // file is written.
    EXPECT_FALSE(defaults().setObject(base::Value(base::Date(1e20)), "far"));
    // The value stored under this key was plain text, so the key alone caused the refusal. Its
    // zero byte is shown as \x00, which keeps the message whole.
    EXPECT_TRUE(base::SystemConsole::contains("refused to store a value that is not a property list under \"cut\\x00here\""));
    EXPECT_TRUE(defaults().objectForKey("nul").isAbsent());
    EXPECT_TRUE(defaults().synchronize()) << "a refused value blocks no later write";
}

}  // namespace
