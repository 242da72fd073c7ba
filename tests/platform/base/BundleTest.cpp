/*
 * Builds a small bundle folder on disk before each test and checks what the bundle code finds in
 * it: info values, resource paths, property lists and translated texts. The fixture writes the
 * files and then names their folder in the launch settings, which is how base::Bundle::main()
 * comes to read it. The last two tests make no use of those files: one parses strings text
 * directly, the other changes launch settings and reads the device's answers.
 */
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/FileSystem.h"
#include "base/LaunchSettings.h"

#include "support/RadioTest.h"

namespace {

class BundleTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        root = base::FileSystem::join(home(), "bundle");
        write("Info.plist",
              "<plist><dict><key>CFBundleShortVersionString</key><string>2.1</string>"
              "<key>CFBundleVersion</key><string>77</string>"
              "<key>CFBundleDevelopmentRegion</key><string>nb</string></dict></plist>");
        // The text covers both comment forms, escaped quotes, \n and a \U escape with four hex
        // digits. The doubled backslashes leave the escapes for the strings parser, so "quote"
        // must come back with real quotes, a line break and the letter æ.
        write("nb.lproj/Localizable.strings",
              "/* comment */\n\"hello\" = \"Hei\";\n// line comment\n\"quote\" = \"si \\\"hei\\\"\\n\\U00e6\";\n");
        write("da.lproj/Localizable.strings", "\"hello\" = \"Hej\";");
        write("images/logo.png", "png");
        write("Settings.plist", "<plist><dict><key>a</key><integer>1</integer></dict></plist>");
        base::LaunchSettings::set("bundle", root);
    }
    // A failed ASSERT returns from this helper and not from its caller, so the test goes on with
    // the failure recorded.
    void write(const std::string& rel, const std::string& text) {
        ASSERT_TRUE(base::FileSystem::writeFileAtomically(base::FileSystem::join(root, rel), text));
    }
    std::string root;
};

TEST_F(BundleTest, InfoValuesResourcesAndPropertyLists) {
    auto b = base::Bundle::main();
    EXPECT_EQ(b->resourcePath(), root);
    EXPECT_EQ(b->objectForInfoDictionaryKey("CFBundleShortVersionString"), base::Value("2.1"));
    EXPECT_EQ(b->objectForInfoDictionaryKey("CFBundleVersion"), base::Value("77"));
    EXPECT_EQ(b->pathForResource("logo", "png", "images"), base::FileSystem::join(root, "images/logo.png"));
    // logo.png lies in images, and a look-up without a folder does not search below the root. The
    // name after it would lead back to the existing Info.plist, yet climbing out with ".." finds
    // nothing.
    EXPECT_FALSE(b->pathForResource("logo", "png").has_value());
    EXPECT_FALSE(b->pathForResource("../bundle/Info", "plist").has_value());
    EXPECT_EQ(b->propertyListResource("Settings")["a"], base::Value(1));
    EXPECT_TRUE(b->propertyListResource("Missing").isAbsent());
}

// Looked up in the listing made at the first look-up, as on the file
// system: folders are no resources, the language folder and Base.lproj are
// tried after the asked one, and a name may carry folders of its own.
TEST_F(BundleTest, LookUpsFindWhatTheFileSystemHas) {
    write("images/32/wide.png", "png");
    write("Base.lproj/Main.json", "{}");
    write("nb.lproj/Only.json", "{}");
    ASSERT_TRUE(base::FileSystem::createDirectories(base::FileSystem::join(root, "images/empty.png")));
    auto b = base::Bundle::main();
    const auto at = [&](const std::string& rel) { return std::optional<std::string>(base::FileSystem::join(root, rel)); };
    EXPECT_EQ(b->pathForResource("32/wide", "png", "images"), at("images/32/wide.png"));
    EXPECT_EQ(b->pathForResource("wide.png", "", "images/32"), at("images/32/wide.png"));
    // There is no folder "interface", so the file is found in Base.lproj.
    EXPECT_EQ(b->pathForResource("Main", "json", "interface"), at("Base.lproj/Main.json"));
    EXPECT_EQ(b->pathForResource("Only", "json"), at("nb.lproj/Only.json"));
    // The folder is joined as it was given: "./" stays in the returned path.
    EXPECT_EQ(b->pathForResource("logo", "png", "./images"), base::FileSystem::join(root, "./images/logo.png"));
    EXPECT_FALSE(b->pathForResource("empty", "png", "images")) << "a folder";
    EXPECT_FALSE(b->pathForResource("32", "", "images"));
    EXPECT_FALSE(b->pathForResource("wide", "png", "images")) << "not in the folder asked";
    // Info.plist lies in the root, which is no fall-back once a folder is asked for.
    EXPECT_FALSE(b->pathForResource("Info", "plist", "images"));
}

TEST_F(BundleTest, LocalisedTextsFollowTheForcedLanguage) {
    auto b = base::Bundle::main();
    EXPECT_EQ(b->localizedString("hello"), "Hei");  // the development region
    EXPECT_EQ(b->localizedString("quote"), "si \"hei\"\n\u00e6");
    b->setForcedLanguage("da");
    EXPECT_EQ(b->localizedString("hello"), "Hej");
    // nb.lproj has "quote" but da.lproj does not. A forced language does not fall back to the
    // development region: the key itself comes back, or the caller's fallback if there is one.
    EXPECT_EQ(b->localizedString("quote"), "quote");
    EXPECT_EQ(b->localizedString("quote", "fallback"), "fallback");
    b->setForcedLanguage("sv");  // no folder: nothing found
    EXPECT_EQ(b->localizedString("hello"), "hello");
    b->setForcedLanguage(std::nullopt);
    EXPECT_EQ(b->localizedString("hello"), "Hei");
}

TEST_F(BundleTest, StringsFileErrorsAreValues) {
    EXPECT_FALSE(base::Bundle::parseStringsFile("\"a\" = ").ok());
    EXPECT_FALSE(base::Bundle::parseStringsFile("\"a\" = \"b\"").ok());
    EXPECT_FALSE(base::Bundle::parseStringsFile("/* open").ok());
    // A key may stand without quotes, and a key without a value is its own text.
    auto r = base::Bundle::parseStringsFile("plain = \"x\"; \"self\";");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value["plain"], base::Value("x"));
    EXPECT_EQ(r.value["self"], base::Value("self"));
}

TEST_F(BundleTest, DeviceAnswersComeFromLaunchSettings) {
    EXPECT_FALSE(base::Device::isPad());
    EXPECT_EQ(base::Device::mainScreenBounds().width, 390);
    // isPad() answered false above and must answer true now, so the answer cannot be kept from the
    // first call.
    base::LaunchSettings::set("idiom", "pad");
    base::LaunchSettings::set("systemVersion", "9.3");
    EXPECT_TRUE(base::Device::isPad());
    EXPECT_EQ(base::Device::model(), "iPad");
    EXPECT_EQ(base::Device::systemVersion(), "9.3");
    EXPECT_EQ(base::Device::mainScreenScale(), 2);
}

}  // namespace
