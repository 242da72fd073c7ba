#include "base/FileSystem.h"
#include "base/SystemConsole.h"
#include "base/UserDefaults.h"

#include "support/RadioTest.h"

namespace {

class UserDefaultsTest : public radio::test::RadioTest {
protected:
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
    EXPECT_EQ(defaults().integerForKey("real"), 3);
    EXPECT_TRUE(defaults().boolForKey("flag"));
    EXPECT_FALSE(defaults().boolForKey("missing"));
    EXPECT_EQ(defaults().integerForKey("missing"), 0);
    EXPECT_FALSE(defaults().stringForKey("list").has_value());
    EXPECT_TRUE(defaults().arrayForKey("list").isArray());
    EXPECT_TRUE(defaults().arrayForKey("text").isAbsent());
    EXPECT_TRUE(defaults().objectForKey("missing").isAbsent());
}

TEST_F(UserDefaultsTest, StoresCopiesAndRefusesWhatIsNotAPropertyList) {
    base::Value list = base::Value::array();
    defaults().setObject(list, "list");
    list.append(1);
    EXPECT_EQ(defaults().arrayForKey("list").size(), 0u);
    auto read = defaults().arrayForKey("list");
    read.append(2);
    EXPECT_EQ(defaults().arrayForKey("list").size(), 0u);

    EXPECT_FALSE(defaults().setObject(base::Value(base::Array{base::Value::null()}), "bad"));
    EXPECT_TRUE(defaults().objectForKey("bad").isAbsent());
    EXPECT_TRUE(base::SystemConsole::contains("refused"));
}

TEST_F(UserDefaultsTest, SurvivesARestart) {
    defaults().setObject(base::Value("kept"), "a");
    defaults().setObject(base::Value(base::Data{1, 2, 3}), "b");
    defaults().setObject(base::Value(base::Date(1234.0)), "c");
    simulateRestart();
    EXPECT_EQ(defaults().stringForKey("a"), "kept");
    EXPECT_EQ(defaults().dataForKey("b"), (base::Data{1, 2, 3}));
    EXPECT_EQ(defaults().objectForKey("c").date(), base::Date(1234.0));
}

TEST_F(UserDefaultsTest, ChangesAreWrittenSoonAfterwardsWithoutSynchronize) {
    defaults().setObject(base::Value(7), "n");
    EXPECT_FALSE(base::FileSystem::exists(base::UserDefaults::standardFilePath()));
    advance(0);
    EXPECT_TRUE(base::FileSystem::exists(base::UserDefaults::standardFilePath()));
    base::UserDefaults second(base::UserDefaults::standardFilePath());
    EXPECT_EQ(second.integerForKey("n"), 7);
}

TEST_F(UserDefaultsTest, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    std::string path = base::UserDefaults::standardFilePath();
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
    defaults().setObject(base::Value(), "b");
    EXPECT_EQ(defaults().dictionaryRepresentation().size(), 0u);
}

}  // namespace
