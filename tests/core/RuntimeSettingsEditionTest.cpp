/*
 * Checks the settings that differ between the two editions of the app, and the texts built from
 * them: server addresses, channel defaults, the user agent and the feedback link. Each test runs
 * against a small bundle written to disk by SetUp, so the expected values come from known property
 * lists. One build holds one edition, so the tests ask which it is and choose the expected value
 * from that. The bundle has to be in place before a setting is read.
 */
#include "core/RuntimeSettings.h"
#include "services/NSUrlRequestFactory.h"

#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/UserDefaults.h"

#include "support/RadioTest.h"

#include <map>

namespace radio {
namespace {

// A bundle of our own whose property list tells the editions apart and
// whose version texts hold characters a URL cannot carry.
class RuntimeSettingsEditionTest : public test::RadioTest {
protected:
    // RadioTest is set up before home() is asked for the folder, and the bundle is announced only
    // after both lists have been written.
    void SetUp() override {
        RadioTest::SetUp();
        root = base::FileSystem::join(home(), "bundle");
        // Reads back as version "4.2 beta&x=1" and build "77#1": a space, "&", "=" and "#" would
        // each break a query if left unescaped.
        write("Info.plist",
              "<plist><dict><key>CFBundleShortVersionString</key><string>4.2 beta&amp;x=1</string>"
              "<key>CFBundleVersion</key><string>77#1</string></dict></plist>");
        // Every per-edition entry has a different value, so reading the other edition's key shows
        // up at once.
        write("YoxServiceDefinitions.plist",
              "<plist><dict>"
              "<key>YOX_DEFAULT_SERVER_URL</key><string>http://127.0.0.1:1001</string>"
              "<key>KALO_DEFAULT_SERVER_URL</key><string>http://127.0.0.1:1002</string>"
              "<key>YOX_DEFAULT_CHROMECAST_RECEIVER</key><string>AAAA0001</string>"
              "<key>KALO_DEFAULT_CHROMECAST_RECEIVER</key><string>BBBB0002</string>"
              "<key>API_KEY</key><string>key</string>"
              "</dict></plist>");
        base::LaunchSettings::set("bundle", root);
    }
    // The assertion returns from this helper only, so SetUp carries on after a failed write, with
    // the failure recorded.
    void write(const std::string& rel, const std::string& text) {
        ASSERT_TRUE(base::FileSystem::writeFileAtomically(base::FileSystem::join(root, rel), text));
    }
    // Splits the query without unescaping, so tests see the raw values. A name without "=" gets
    // "(none)", which keeps it apart from an empty value. An unescaped "&" inside a value would
    // show up as an extra pair.
    static std::map<std::string, std::string> queryOf(const std::string& link) {
        std::map<std::string, std::string> pairs;
        auto q = link.find('?');
        std::string query = link.substr(q + 1);
        std::size_t start = 0;
        // The "<=" lets a trailing "&" come out as a pair with an empty name, so it is not
        // silently dropped.
        while (start <= query.size()) {
            auto end = query.find('&', start);
            if (end == std::string::npos) end = query.size();
            std::string pair = query.substr(start, end - start);
            auto eq = pair.find('=');
            pairs[pair.substr(0, eq)] = eq == std::string::npos ? "(none)" : pair.substr(eq + 1);
            start = end + 1;
        }
        return pairs;
    }
    std::string root;
};

TEST_F(RuntimeSettingsEditionTest, PerEditionTable) {
    bool yox = RuntimeSettings::isYox();
    // Exactly one of the two must hold, and the next line ties it to the edition the tests were
    // built for.
    EXPECT_NE(RuntimeSettings::isYox(), RuntimeSettings::isKalo());
    EXPECT_EQ(yox, std::string(RADIO_TEST_EDITION) == "yox");
    EXPECT_EQ(RuntimeSettings::SELECTED_SERVER_URL(), yox ? "http://127.0.0.1:1001" : "http://127.0.0.1:1002");
    EXPECT_EQ(RuntimeSettings::SELECTED_CHROMECAST_ID(), yox ? "AAAA0001" : "BBBB0002");
    EXPECT_EQ(RuntimeSettings::currentLocale(), yox ? "nb_NO" : "da");
    EXPECT_EQ(RuntimeSettings::providerName(), yox ? "Yox" : "Kalo");
    EXPECT_EQ(RuntimeSettings::defaultLiveBufferDuration(), yox ? 10750.0f : 1770.0f);
    EXPECT_EQ(RuntimeSettings::availableBufferSize(), 9900.0f);
    EXPECT_EQ(RuntimeSettings::defaultNumberOfPlugs(), yox ? 10 : 9);
    EXPECT_EQ(RuntimeSettings::defaultNumberOfRecommended(), yox ? 10 : 15);
    EXPECT_TRUE(RuntimeSettings::downloadsEnabled());
    if (yox) {
        // In this edition a fresh install starts on the default district channel; in the other the
        // two must differ.
        EXPECT_EQ(RuntimeSettings::defaultFreshInstallChannelID(), RuntimeSettings::defaultDistrictChannelID());
    } else {
        EXPECT_NE(RuntimeSettings::defaultFreshInstallChannelID(), RuntimeSettings::defaultDistrictChannelID());
    }
    EXPECT_FALSE(RuntimeSettings::defaultFreshInstallChannelName().empty());
    EXPECT_NE(RuntimeSettings::urlStringForRadioWebView().find(yox ? "yox" : "kalo"), std::string::npos);
    // The same answers through the shared object.
    EXPECT_EQ(RuntimeSettings::shared()->isYox(), yox);
}

TEST_F(RuntimeSettingsEditionTest, UserAgentIsTheEditionsUntilOneIsChosen) {
    base::LaunchSettings::set("systemVersion", "10.3");
    base::LaunchSettings::set("screenScale", "2");
    // Version, system and scale are filled in, the scale "2" with two decimals. The version keeps
    // its "&" and "=" as they are, because this is a header and not a query.
    std::string built = RuntimeSettings::isYox()
                            ? "Yox Radio/4.2 beta&x=1 (iPhone; iOS 10.3; mobile; Scale/2.00)_app_"
                            : "Kalo Radio iOS mobile Kalo Radio/4.2 beta&x=1 (iPhone; iOS 10.3; mobile; Scale/2.00)_app_";
    base::LaunchSettings::set("idiom", "pad");  // tablets say "iPhone" too
    EXPECT_EQ(NSUrlRequestFactory::customUserAgent(), built);
    EXPECT_EQ(RuntimeSettings::chosenUserAgent(), built);

    RuntimeSettings::userAgentChosen("Tester/1.0");
    EXPECT_EQ(RuntimeSettings::chosenUserAgent(), "Tester/1.0");
    RuntimeSettings::userAgentChosen("");
    EXPECT_EQ(RuntimeSettings::chosenUserAgent(), "");  // an empty choice is still a choice
    // A stored text cannot add header lines.
    RuntimeSettings::userAgentChosen("Tester/1.0\r\nX-Admin: 1\t\x7f\xc2\x85!");
    // The line break, the tab, the delete character and the two-byte control character U+0085 are
    // dropped, and what remains closes up. Spaces stay.
    EXPECT_EQ(RuntimeSettings::chosenUserAgent(), "Tester/1.0X-Admin: 1!");
    RuntimeSettings::userAgentChosen("Lytter \xc3\xb8");  // other UTF-8 stays
    EXPECT_EQ(RuntimeSettings::chosenUserAgent(), "Lytter \xc3\xb8");
    // Only removing the stored entry brings back the built text; choosing an empty one does not.
    base::UserDefaults::standard()->removeObjectForKey("userAgent");
    EXPECT_EQ(RuntimeSettings::chosenUserAgent(), built);
}

TEST_F(RuntimeSettingsEditionTest, FeedbackLinkEscapesEveryValue) {
    base::LaunchSettings::set("machine", "iPhone15,2 <x>&y=\xc3\xa6");
    base::LaunchSettings::set("systemVersion", "17.4 (b)");
    std::string link = RuntimeSettings::feedbackLink();
    // This edition has one fixed address without parameters, so nothing further applies to it.
    if (RuntimeSettings::isKalo()) {
        EXPECT_EQ(link, "https://hjaelp.kalo.example/radio");
        return;
    }
    EXPECT_EQ(link.rfind("https://skjema.yox.example/radio/tilbakemelding?", 0), 0u) << link;
    auto pairs = queryOf(link);
    // The whole map is compared, so a missing or extra parameter fails too. "4.2 beta&x=1" becomes
    // "4.2%20beta%26x%3D1": a space is %20 and not "+", and the dot stays. A letter outside ASCII
    // is escaped byte by byte, here as %C3%A6.
    std::map<std::string, std::string> expected = {
        {"entry.392462233", "(none)"},
        {"entry.414357330", "(none)"},
        {"entry.799299246", "4.2%20beta%26x%3D1"},
        {"entry.2015291396", "77%231"},
        {"entry.226475133", "iPhone15%2C2%20%3Cx%3E%26y%3D%C3%A6"},
        {"entry.138381326", "17.4%20%28b%29"},
    };
    EXPECT_EQ(pairs, expected) << link;
}

TEST_F(RuntimeSettingsEditionTest, SimpleChannelLogos) {
    // An underscore and a district may follow "yox1" but not "yox2", the underscore is required,
    // and upper case does not match.
    struct Case {
        const char* id;
        bool simple;
    } cases[] = {
        {"yox1", true},  {"yox1_ostlandet", true}, {"yox2", true},  {"yox3", true},      {"yoxsport", true},
        {"", false},     {"yox1ostlandet", false}, {"yox2_x", false}, {"YOX1", false},   {"kalo1", false},
    };
    for (auto& c : cases) EXPECT_EQ(RuntimeSettings::needsSimpleChannelLogo(c.id), c.simple) << c.id;
    EXPECT_TRUE(RuntimeSettings::needsSimpleChannelLogo(RuntimeSettings::isYox() ? RuntimeSettings::defaultDistrictChannelID()
                                                                                 : "yox1_vestland"));
}

}  // namespace
}  // namespace radio
