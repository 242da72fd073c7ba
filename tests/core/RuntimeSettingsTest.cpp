/*
 * Checks how the shared settings object is built from a property list in the bundle, then
 * overridden by the environment and launch settings, and how user choices are kept in user
 * defaults. The settings are read when shared() first builds the object, so a test puts its
 * bundle, key or port in place before that call, and calls simulateRestart() to have them read
 * again. Console lines are part of the expected result: a bad start or a refused port must be
 * reported, and the key must not appear. The last two tests cover the language tables and
 * switching between them while running.
 */
#include "core/Language.h"
#include "core/RuntimeSettings.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/SystemConsole.h"
#include "base/UserDefaults.h"

#include "support/RadioTest.h"
#include "support/TableRows.h"

#include <cstdlib>

namespace radio {
namespace {

class RuntimeSettingsTest : public test::RadioTest {
protected:
    // A bundle of our own in the home folder, used instead of the built one.
    std::string useBundle(const std::map<std::string, std::string>& files) {
        // The folder name is fixed, so a second call in the same test writes into the same folder
        // and leaves files it does not overwrite. The bundle is found through the "bundle" launch
        // setting, which is why this has to run before the code under test first asks for the
        // settings or the main bundle.
        std::string root = base::FileSystem::join(home(), "bundle");
        base::FileSystem::createDirectories(root);
        for (auto& [rel, text] : files)
            EXPECT_TRUE(base::FileSystem::writeFileAtomically(base::FileSystem::join(root, rel), text));
        base::LaunchSettings::set("bundle", root);
        return root;
    }
    // Counts lines, not occurrences: the comparison adds 0 or 1 for a line, so a line holding the
    // fragment twice still counts once.
    static std::size_t consoleLinesWith(const std::string& fragment) {
        std::size_t n = 0;
        for (auto& line : base::SystemConsole::tail()) n += line.find(fragment) != std::string::npos;
        return n;
    }
};

TEST_F(RuntimeSettingsTest, ShippedPropertyListPointsAtTheLocalContentService) {
    auto& s = RuntimeSettings::shared();
    ASSERT_TRUE(s->isLoaded());
    // Compares the pointers themselves: repeated calls must hand out one object, not equal copies.
    EXPECT_EQ(s.get(), RuntimeSettings::shared().get());
    test::forEachRow({s->YOX_DEFAULT_SERVER_URL(), s->KALO_DEFAULT_SERVER_URL()},
                     [&](const auto& url) { EXPECT_EQ(url, "http://127.0.0.1:47800"); });
    // value_or turns an absent key into an empty text, so absent and empty both fail here without
    // the key's value being written into the test.
    EXPECT_FALSE(s->API_KEY().value_or("").empty());
    EXPECT_EQ(s->YOX_DEFAULT_CHROMECAST_RECEIVER()->size(), 8u);
    EXPECT_EQ(s->KALO_DEFAULT_CHROMECAST_RECEIVER()->size(), 8u);
    EXPECT_TRUE(s->YOX_LIST_OF_SERVERS().isArray());
    EXPECT_TRUE(s->KALO_LIST_OF_RECEIVERS().isArray());
    EXPECT_TRUE(s->FONT_COUNTRY().has_value());
    EXPECT_EQ(s->environment(), "Runtime settings LIVE mode, YoxServiceDefinitions");
    s->setEnvironmentDescrtiption("other");
    EXPECT_EQ(s->environment(), "other");
    // base::Value::array() is an empty array, so these ask for a list with no entries rather than
    // for an absent value.
    EXPECT_EQ(RuntimeSettings::getListOfServerAddresses(), base::Value::array());
    EXPECT_EQ(RuntimeSettings::getListOfChromecastReceivers(), base::Value::array());
}

TEST_F(RuntimeSettingsTest, LaunchSettingsReplaceTheKeyAndThePortWithoutLoggingTheKey) {
    ::setenv("RADIO_API_KEY", "from-the-environment", 1);
    // Both overrides are set before shared() builds the object. The variable is removed again
    // right after that, so the expectation on API_KEY also shows that the key was kept at loading
    // and is not looked up on each call.
    base::LaunchSettings::set("contentPort", "51234");
    auto& s = RuntimeSettings::shared();
    ::unsetenv("RADIO_API_KEY");
    EXPECT_EQ(s->API_KEY(), "from-the-environment");
    EXPECT_EQ(s->YOX_DEFAULT_SERVER_URL(), "http://127.0.0.1:51234");
    EXPECT_EQ(s->KALO_DEFAULT_SERVER_URL(), "http://127.0.0.1:51234");
    // The key must reach neither the console nor description(), the two places where settings are
    // turned into readable text.
    EXPECT_EQ(consoleLinesWith("from-the-environment"), 0u);
    EXPECT_EQ(s->description().find("from-the-environment"), std::string::npos);

    simulateRestart();
    // Starts with a valid number but has other text after it. The port must be refused as a whole
    // and not cut to 80, so the address falls back to port 47800 from the property list, and the
    // refusal is reported in one console line.
    base::LaunchSettings::set("contentPort", "80; rm");
    // Fetches the object anew, because the reference taken before simulateRestart() belongs to the
    // earlier run.
    EXPECT_EQ(RuntimeSettings::shared()->YOX_DEFAULT_SERVER_URL(), "http://127.0.0.1:47800");
    EXPECT_EQ(consoleLinesWith("contentPort"), 1u);
}

TEST_F(RuntimeSettingsTest, MissingOrUnreadablePropertyListStopsWithOneLine) {
    // Three ways to fail, each with its own reason text: the file is not there, the XML breaks off
    // before its closing tags, or the XML is complete but its top level is an array.
    struct Case {
        std::map<std::string, std::string> files;
        const char* reason;
    } cases[] = {
        {{{"Info.plist", "<plist><dict/></plist>"}}, "missing"},
        {{{"YoxServiceDefinitions.plist", "<plist><dict><key>API_KEY</key>"}}, "not a readable property list"},
        {{{"YoxServiceDefinitions.plist", "<plist><array/></plist>"}}, "does not hold a dictionary"},
    };
    for (auto& c : cases) {
        simulateRestart();
        // The total below is exactly one line, so lines left by the previous case have to go
        // first.
        base::SystemConsole::clear();
        std::string root = useBundle(c.files);
        auto& s = RuntimeSettings::shared();
        EXPECT_FALSE(s->isLoaded()) << c.reason;
        // With nothing loaded, the static accessor gives an empty address.
        EXPECT_EQ(RuntimeSettings::SELECTED_SERVER_URL(), "");
        // Since the console holds a single line, the two counts of 1 that follow must both match
        // that same line: the message names the file and gives the reason together.
        EXPECT_EQ(base::SystemConsole::tail().size(), 1u) << c.reason;
        EXPECT_EQ(consoleLinesWith("Runtime settings: cannot start without the property list "
                                   "\"YoxServiceDefinitions.plist\""),
                  1u);
        EXPECT_EQ(consoleLinesWith(c.reason), 1u) << c.reason;
        // The next case uses the same folder and must not find this one's files in it.
        base::FileSystem::removeItem(root);
    }
}

TEST_F(RuntimeSettingsTest, DebugChoicesAreWrittenAtOnceAndChangeNoRequestAddress) {
    std::string server = RuntimeSettings::SELECTED_SERVER_URL();
    std::string receiver = RuntimeSettings::SELECTED_CHROMECAST_ID();
    // Before a choice is made, the chosen values fall back to the selected ones.
    EXPECT_EQ(RuntimeSettings::chosenServerAddress(), server);
    EXPECT_EQ(RuntimeSettings::chosenChromecastReceiver(), receiver);

    RuntimeSettings::serverAddressChosen("http://10.0.0.9:9999");
    RuntimeSettings::chromecastReceiverChosen("CAFE0001");
    RuntimeSettings::userAgentChosen("Tester/2");
    EXPECT_EQ(RuntimeSettings::chosenServerAddress(), "http://10.0.0.9:9999");
    EXPECT_EQ(RuntimeSettings::chosenChromecastReceiver(), "CAFE0001");
    // The choices are stored and reported by the chosen getters only. The selected values must
    // equal those taken at the start of the test.
    EXPECT_EQ(RuntimeSettings::SELECTED_SERVER_URL(), server);
    EXPECT_EQ(RuntimeSettings::SELECTED_CHROMECAST_ID(), receiver);

    // On disk already, before the store is gone.
    base::UserDefaults onDisk(base::UserDefaults::standard()->filePath());
    // These key names are the stored format, including the capital S in only the first. A renamed
    // key would no longer find choices already saved.
    EXPECT_EQ(onDisk.stringForKey("ServerAddress"), "http://10.0.0.9:9999");
    EXPECT_EQ(onDisk.stringForKey("chromecastReceiver"), "CAFE0001");
    EXPECT_EQ(onDisk.stringForKey("userAgent"), "Tester/2");
}

TEST_F(RuntimeSettingsTest, UserSettingsReadNoWhenAbsent) {
    EXPECT_FALSE(RuntimeSettings::cellularDownloadsEnabled());
    EXPECT_FALSE(RuntimeSettings::hasSelectedDistrict());
    RuntimeSettings::setCellularDownloadsEnabled(true);
    RuntimeSettings::setHasSelectedDistrict(true);
    EXPECT_TRUE(RuntimeSettings::shared()->cellularDownloadsEnabled());
    EXPECT_TRUE(RuntimeSettings::hasSelectedDistrict());
    // The same flag can also be read by its property name, and arrives there as a boolean value.
    EXPECT_EQ(RuntimeSettings::shared()->valueForProperty("hasSelectedDistrict"), base::Value(true));
    simulateRestart();  // kept in user defaults
    EXPECT_TRUE(RuntimeSettings::cellularDownloadsEnabled());
    RuntimeSettings::setHasSelectedDistrict(false);
    EXPECT_FALSE(RuntimeSettings::hasSelectedDistrict());
}

TEST_F(RuntimeSettingsTest, ForcedLanguageFolder) {
    useBundle({{"Info.plist", "<plist><dict><key>CFBundleDevelopmentRegion</key><string>nb</string></dict></plist>"},
               {"nb.lproj/Localizable.strings", "\"greeting\" = \"Hei\";"},
               {"da.lproj/Localizable.strings", "\"greeting\" = \"Hej\";"}});
    auto bundle = base::Bundle::main();
    EXPECT_EQ(bundle->localizedString("greeting"), "Hei");  // the device's language
    Language::setLanguage("da");
    EXPECT_EQ(bundle->localizedString("greeting"), "Hej");
    // The bundle pointer fetched before the switch and a freshly fetched one must both follow the
    // forced language.
    EXPECT_EQ(base::Bundle::main()->localizedString("greeting"), "Hej");
    Language::setLanguage(std::nullopt);
    EXPECT_EQ(bundle->localizedString("greeting"), "Hei");
    // Danish is forced first so that "sv" has something to undo. Otherwise "Hei" would also appear
    // if the second call were simply ignored.
    Language::setLanguage("da");
    Language::setLanguage("sv");  // no folder: back to the device's choice, not to bare keys
    EXPECT_EQ(bundle->localizedString("greeting"), "Hei");
    // A language code with a path in it must also end at the device's choice.
    Language::setLanguage("../da");
    EXPECT_EQ(bundle->localizedString("greeting"), "Hei");
}

TEST_F(RuntimeSettingsTest, ShippedTablesHoldTheSameKeysInBothLanguages) {
    std::string resources = base::Bundle::main()->resourcePath();
    std::vector<std::string> keys[2];
    int i = 0;
    test::forEachRow({"nb", "da"}, [&](const char* language) {
        auto text = base::FileSystem::readFile(resources + "/" + language + ".lproj/Localizable.strings");
        // ASSERT leaves only this lambda, not the test. After a failure the comparison further
        // down still runs, with an empty list for the language that failed.
        ASSERT_TRUE(text) << language;
        auto table = base::Bundle::parseStringsFile(*text);
        ASSERT_TRUE(table.ok()) << language;
        keys[i++] = table.value.keys();
    });
    // Comparing vectors compares order too, so keys() has to list both tables in the same order.
    EXPECT_EQ(keys[0], keys[1]);
    const std::vector<const char*> dayWords = {"dateformatter.today", "dateformatter.yesterday",
                                               "dateformatter.tomorrow", "dateformatter.todayafterdate",
                                               "dateformatter.yesterdayafterdate"};
    test::forEachRow(dayWords, [&](const char* key) {
        Language::setLanguage("da");
        // A lookup without an entry gives back the key itself, so a result that differs from the
        // key means a text was found.
        EXPECT_NE(base::Bundle::main()->localizedString(key), key);
        Language::setLanguage("nb");
        EXPECT_NE(base::Bundle::main()->localizedString(key), key);
    });
}

}  // namespace
}  // namespace radio
