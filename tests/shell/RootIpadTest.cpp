#include "shell/RootIpad.h"

#include "core/RuntimeSettings.h"
#include "playback/AnalyticsManager.h"
#include "playback/ChromecastHelper.h"

#include "analytics/WebAnalytics.h"
#include "base/LaunchSettings.h"
#include "cast/CastButton.h"
#include "cast/CastContext.h"
#include "cast/CastSimulation.h"
#include "cast/ExpandedControlsViewController.h"
#include "cast/IntroductionOverlayViewController.h"
#include "cast/MiniMediaControlsViewController.h"
#include "media/NowPlayingInfoCenter.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Window.h"
#include "web/WebSite.h"
#include "web/WebView.h"

#include "support/RadioTest.h"
#include "support/Screen.h"

namespace radio {
namespace {

using cast::CastSimulation;

constexpr const char* kFront = "https://radio.yox.example/";
constexpr const char* kProgramme = "https://radio.yox.example/program/MORG202612010600/morgenrommet";
constexpr const char* kLive = "https://radio.yox.example/direkte/yox1";
constexpr const char* kOutside = "https://www.example.org/radio";

std::string playerPage(const std::string& title) {
    return "<html><head><title>" + title +
           "</title></head><body><div id=\"sfMain\"><h1>" + title +
           "</h1><div><audio class=\"pexo-player\" src=\"/stream.m3u8\"></audio></div></div></body></html>";
}

// The tablet shell on an 820 x 1180 tablet, the way the tablet's launch
// starts it: the cast sender set up first, one cast device on the network,
// and the site's pages as models.
class RootIpadTest : public test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        base::LaunchSettings::set("idiom", "pad");
        ui::Screen::main()->setBounds(gfx::Rect(0, 0, 820, 1180));
        base::LaunchSettings::set("openableSchemes", "itms");
        AnalyticsManager::setupAnalytics();
        CastSimulation::addDevice("Stue");
        ChromecastHelper::shared()->setupChromecast();
        auto site = web::WebSite::shared();
        site->addPage(kFront, "<html><head><title>Yox Radio</title></head><body><div id=\"sfMain\"></div></body></html>");
        site->addPage(kProgramme, playerPage("Morgenrommet"));
        site->addPage(kLive, playerPage("Yox 1 direkte"));
        site->addPage(kOutside, playerPage("Et annet sted"));
        window = ui::Window::makeWithScreenBounds();
        shell = ui::ViewController::make<RootIpad>();
        window->setRootViewController(shell);
        window->makeKeyAndVisible();
        advance(0.5);
        // With a device on the network the cast introduction comes up once;
        // the person closes it.
        auto* top = ui::ViewController::topmostPresentedController();
        introductionShown = dynamic_cast<cast::IntroductionOverlayViewController*>(top) != nullptr;
        if (introductionShown) {
            top->dismissViewControllerAnimated(false);
            advance(1);
        }
    }

    void TearDown() override {
        shell.reset();
        window.reset();
        RadioTest::TearDown();
    }

    const std::shared_ptr<web::WebView>& webView() { return shell->webView(); }
    std::shared_ptr<web::WebPage> page() { return webView()->page(); }

    void load(const std::string& url) {
        webView()->loadRequest(web::URLRequest(url));
        advance(0.1);
        ASSERT_EQ(webView()->url(), std::optional<std::string>(url));
    }

    void connect() {
        CastSimulation::connect("Stue");
        advance(cast::CastSimulation::kDefaultSessionStartDelay + 0.1);
        ASSERT_TRUE(ChromecastHelper::isCurrentlyCasting());
    }

    std::shared_ptr<cast::Receiver> receiver() { return CastSimulation::sessionReceiver(); }
    web::MediaElement& player() { return *page()->media(*page()->playerElement()); }

    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const auto& h : analytics::WebAnalytics::shared()->defaultTracker()->sentHits())
            out.push_back(h.category + "/" + h.action + "/" + h.label.value_or("-"));
        return out;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<RootIpad> shell;
    bool introductionShown = false;
};

TEST_F(RootIpadTest, TheBarThePageAndTheCastControlsStandWhereTheyShould) {
    EXPECT_EQ(webView()->frame(), gfx::Rect(0, 55, 820, 1125));
    EXPECT_EQ(webView()->url(), std::optional<std::string>(kFront)) << "the start page opens at once";
    EXPECT_EQ(shell->lastLoadedURL(), kFront);
    EXPECT_EQ(RuntimeSettings::urlStringForRadioWebView(), kFront);
    EXPECT_FALSE(shell->webPlayerIsPlaying());
    EXPECT_EQ(shell->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_TRUE(shell->canBecomeFirstResponder());

    ASSERT_TRUE(shell->chromecastEnabled());
    const auto& button = shell->chromecastButton();
    ASSERT_TRUE(button && button->superview() == shell->view().get());
    EXPECT_EQ(button->frame().maxX(), 820 - 21);
    EXPECT_EQ(button->frame().midY(), shell->bwdBtn()->frame().midY());
    EXPECT_EQ(button->frame().size, gfx::Size(40, 40));

    ASSERT_TRUE(shell->miniMediaControlsViewController());
    EXPECT_EQ(shell->miniMediaControlsViewController()->parentViewController(), shell.get());
    EXPECT_EQ(shell->miniControlsContainer()->frame(), gfx::Rect(0, 1180, 820, cast::MiniMediaControlsViewController::kHeight))
        << "out of sight below the view";
    EXPECT_TRUE(shell->miniControlsContainer()->clipsToBounds());

    // A wider view keeps the button at the right edge.
    window->setFrame(gfx::Rect(0, 0, 1180, 820));
    shell->view()->setFrame(gfx::Rect(0, 0, 1180, 820));
    shell->view()->layoutIfNeeded();
    EXPECT_EQ(button->frame().maxX(), 1180 - 21);
    EXPECT_EQ(webView()->frame().width(), 1180);
}

TEST_F(RootIpadTest, TheBarsButtonsWalkTheHistoryAndOpenTheSiteOutside) {
    const std::string bar = test::textOnScreen();
    for (const char* title : {"Tilbake", "Frem", "Forsiden", "Åpne i nettleseren"})
        EXPECT_NE(bar.find(title), std::string::npos) << title << " in\n" << bar;
    EXPECT_FALSE(shell->bwdBtn()->isEnabled());
    EXPECT_FALSE(shell->fwdBtn()->isEnabled());
    load(kProgramme);
    EXPECT_TRUE(shell->bwdBtn()->isEnabled());
    EXPECT_FALSE(shell->fwdBtn()->isEnabled());
    ASSERT_TRUE(test::tap("Forrige side"));
    advance(0.1);
    EXPECT_EQ(webView()->url(), std::optional<std::string>(kFront));
    EXPECT_TRUE(shell->fwdBtn()->isEnabled());
    ASSERT_TRUE(test::tap("Neste side"));
    advance(0.1);
    EXPECT_EQ(webView()->url(), std::optional<std::string>(kProgramme));

    ASSERT_TRUE(test::tap("Til forsiden"));
    advance(0.1);
    EXPECT_EQ(webView()->url(), std::optional<std::string>(kFront));
    ASSERT_TRUE(test::tap("Åpne radiosiden i nettleseren"));
    EXPECT_EQ(ui::Application::shared()->openedURLs(), std::vector<std::string>{kFront});
    EXPECT_EQ(webView()->url(), std::optional<std::string>(kFront)) << "the page stays";
}

TEST_F(RootIpadTest, TheNavigationPolicy) {
    struct Case {
        const char* address;
        web::NavigationActionPolicy policy;
        const char* opensWithApps;     // what opens outside with the social applications installed
        const char* opensWithoutApps;  // and without them
        bool ofTheSite;                // lastLoadedURL moves to it
    };
    using P = web::NavigationActionPolicy;
    const Case cases[] = {
        {"event://play", P::Cancel, "", "", false},
        {"event://stop", P::Cancel, "", "", false},
        {"event:play", P::Cancel, "", "", false},
        {"https://radio.yox.example/program/X/y#t=5m", P::Allow, "", "", true},
        {"https://yox.example/", P::Allow, "", "", true},
        {"http://www.radio.yox.example/a", P::Allow, "", "", true},
        {"https://RADIO.Yox.Example/b", P::Allow, "", "", true},
        // Hosts that merely hold the domain are outside pages.
        {"https://radio.yox.example.evil.example/", P::Allow, "", "", false},
        {"https://evilyox.example/", P::Allow, "", "", false},
        {"https://yox.example@evil.example/", P::Allow, "", "", false},
        {"https://evil.example/?next=radio.yox.example", P::Allow, "", "", false},
        // Only web pages belong to the site.
        {"javascript://radio.yox.example/%0Aalert(1)", P::Allow, "", "", false},
        {"https://www.facebook.com/yoxradio?next=https://radio.yox.example/", P::Cancel,
         "fb://www.facebook.com/yoxradio?next=fb://radio.yox.example/",
         "https://www.facebook.com/yoxradio?next=https://radio.yox.example/", false},
        {"http://www.kvitre.example/yoxradio", P::Cancel, "kvitre://www.kvitre.example/yoxradio",
         "http://www.kvitre.example/yoxradio", false},
        {"http://itunes.apple.com/no/app/yox/id1", P::Cancel, "itms://itunes.apple.com/no/app/yox/id1",
         "itms://itunes.apple.com/no/app/yox/id1", false},
        {"https://itunes.apple.com/no/app/yox/id1", P::Cancel, "itms://itunes.apple.com/no/app/yox/id1",
         "itms://itunes.apple.com/no/app/yox/id1", false},
        {"http://apps.butikk.example/yox", P::Cancel, "itms://apps.butikk.example/yox", "itms://apps.butikk.example/yox",
         false},
        {kOutside, P::Allow, "", "", false},
    };
    for (bool apps : {true, false}) {
        base::LaunchSettings::set("openableSchemes", apps ? "fb,kvitre,itms" : "itms");
        for (const auto& c : cases) {
            const std::string before = shell->lastLoadedURL();
            shell->setWebPlayerIsPlaying(true);
            const std::size_t opened = ui::Application::shared()->openedURLs().size();
            web::NavigationAction action{web::URLRequest(c.address), web::NavigationType::LinkActivated, true};
            EXPECT_EQ(shell->decidePolicyForNavigationAction(action), c.policy) << c.address;
            const auto& urls = ui::Application::shared()->openedURLs();
            const std::string expected = apps ? c.opensWithApps : c.opensWithoutApps;
            EXPECT_EQ(urls.size() > opened ? urls.back() : "", expected) << c.address << (apps ? " (apps)" : "");
            EXPECT_EQ(shell->lastLoadedURL(), c.ofTheSite ? std::string(c.address) : before) << c.address;
            EXPECT_EQ(shell->webPlayerIsPlaying(), !c.ofTheSite) << c.address;
        }
    }
}

TEST_F(RootIpadTest, AnOutsidePageLoadsAndLeavesTheLastPageOfTheSite) {
    load(kProgramme);
    page()->navigate(kOutside, web::NavigationType::LinkActivated);
    advance(0.1);
    EXPECT_EQ(webView()->url(), std::optional<std::string>(kOutside));
    EXPECT_EQ(shell->lastLoadedURL(), kProgramme);

    // Its player speaks not for the site: its events are cancelled and not heard.
    ASSERT_TRUE(page()->hasScriptContaining("event://play")) << "the listeners go into every page";
    page()->playPlayer();
    advance(0.1);
    EXPECT_FALSE(shell->webPlayerIsPlaying());
    EXPECT_EQ(webView()->url(), std::optional<std::string>(kOutside));
    page()->navigate("event://play");
    EXPECT_FALSE(shell->webPlayerIsPlaying());
}

TEST_F(RootIpadTest, PageEventsWithoutCasting) {
    load(kProgramme);
    const auto history = webView()->backForwardList();
    page()->playPlayer();
    advance(0.1);
    EXPECT_TRUE(shell->webPlayerIsPlaying());
    EXPECT_FALSE(player().paused()) << "the page plays on";
    EXPECT_EQ(page()->listenerCount("seeked"), 1u);
    EXPECT_EQ(webView()->backForwardList(), history) << "an event address is never loaded";
    EXPECT_EQ(shell->lastLoadedURL(), kProgramme);

    page()->pausePlayer();
    advance(0.1);
    EXPECT_FALSE(shell->webPlayerIsPlaying());
    page()->playPlayer();
    advance(0.1);
    EXPECT_TRUE(shell->webPlayerIsPlaying());
    EXPECT_EQ(page()->listenerCount("seeked"), 1u) << "one seek listener per page";
    page()->seekPlayer(300);
    advance(0.1);
    EXPECT_TRUE(shell->webPlayerIsPlaying()) << "a seek without casting does nothing";
    EXPECT_FALSE(player().paused());

    // A new page gets its own.
    load(kLive);
    EXPECT_FALSE(shell->webPlayerIsPlaying()) << "a navigation inside the site";
    page()->playPlayer();
    advance(0.1);
    EXPECT_EQ(page()->listenerCount("seeked"), 1u);
    EXPECT_EQ(page()->listenerCount("play"), 1u);
}

TEST_F(RootIpadTest, PageEventsWhileCasting) {
    connect();
    load(std::string(kProgramme) + "#t=10m");
    page()->playPlayer();
    advance(0.1);
    EXPECT_TRUE(player().paused()) << "the page stays silent";
    ASSERT_EQ(receiver()->commands().size(), 1u);
    auto command = receiver()->commands().back();
    EXPECT_EQ(command.name, "load");
    EXPECT_EQ(command.contentID, "MORG202612010600");
    EXPECT_EQ(command.position, 600) << "from the address's time stamp";
    EXPECT_TRUE(command.autoplay);
    advance(cast::CastSimulation::kDefaultLoadDelay);
    EXPECT_EQ(receiver()->playerState(), cast::MediaPlayerState::Playing);

    // A seek in the page moves the receiver; a pause in the page does not reach it.
    page()->seekPlayer(93.25);
    advance(0.1);
    ASSERT_EQ(receiver()->commands().size(), 2u);
    EXPECT_EQ(receiver()->commands().back().name, "seek");
    EXPECT_EQ(receiver()->commands().back().position, 93.25);
    page()->playPlayer();
    advance(0.1);
    page()->pausePlayer();
    advance(0.1);
    EXPECT_FALSE(shell->webPlayerIsPlaying());
    EXPECT_EQ(receiver()->commands().back().name, "load") << "the play loaded it again; the pause sent nothing";
    advance(cast::CastSimulation::kDefaultLoadDelay);
    EXPECT_EQ(receiver()->playerState(), cast::MediaPlayerState::Playing);

    // A live page casts the channel without a position.
    load(kLive);
    page()->playPlayer();
    advance(0.1);
    EXPECT_EQ(receiver()->commands().back().contentID, "yox1");
    EXPECT_EQ(receiver()->commands().back().position, std::nullopt);
    advance(cast::CastSimulation::kDefaultLoadDelay);
    EXPECT_EQ(receiver()->media()->streamType(), cast::MediaStreamType::Live);
}

TEST_F(RootIpadTest, ADeviceConnectingTakesOverThePlayingPageAtItsTime) {
    load(kProgramme);
    page()->playPlayer();
    advance(93.25);
    connect();
    EXPECT_TRUE(player().paused());
    ASSERT_FALSE(receiver()->commands().empty());
    const auto command = receiver()->commands().front();
    EXPECT_EQ(command.contentID, "MORG202612010600");
    ASSERT_TRUE(command.position);
    EXPECT_NEAR(*command.position, 93.25 + 1.0, 1e-4) << "the page's time when the session came, as a float";
    EXPECT_EQ(*command.position, static_cast<double>(static_cast<float>(*command.position)));
    const auto all = events();
    EXPECT_EQ(std::count(all.begin(), all.end(), "iPad/Chromecast-connect/Connected"), 2) << "the sender's and the shell's";
}

TEST_F(RootIpadTest, ADeviceConnectingWhileThePageIsPausedGetsNothing) {
    load(kProgramme);
    page()->playPlayer();
    advance(10);
    page()->pausePlayer();
    advance(0.1);
    connect();
    advance(1);
    EXPECT_TRUE(receiver()->commands().empty());
    const auto all = events();
    EXPECT_EQ(std::count(all.begin(), all.end(), "iPad/Chromecast-connect/Connected"), 2)
        << "the connect is recorded all the same";
}

TEST_F(RootIpadTest, FailedLoadsShowTheNoNetworkPageUnlessTheyWereGivenUp) {
    struct Case {
        const char* domain;
        long code;
        bool showsNoNetwork;
    };
    const Case cases[] = {
        {"NSURLErrorDomain", -999, false}, {"WebKitErrorDomain", -999, false}, {"WebKitErrorDomain", 102, false},
        {"WebKitErrorDomain", 204, false}, {"NSURLErrorDomain", 102, true},   {"WebKitErrorDomain", 101, true},
        {"NSURLErrorDomain", -1009, true}, {"NSURLErrorDomain", -1004, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        load(kProgramme);
        const std::string broken = "https://radio.yox.example/program/BROKEN" + std::to_string(n++) + "/x";
        web::WebSite::shared()->addFailure(broken, base::Error::make(c.domain, c.code, "failed"));
        webView()->loadRequest(web::URLRequest(broken));
        advance(0.1);
        const std::string label = std::string(c.domain) + " " + std::to_string(c.code);
        if (!c.showsNoNetwork) {
            EXPECT_EQ(webView()->url(), std::optional<std::string>(kProgramme)) << label;
            continue;
        }
        EXPECT_EQ(webView()->url(), std::optional<std::string>(RootIpad::kNoNetPageAddress)) << label;
        EXPECT_EQ(webView()->title(), "Ingen nettforbindelse") << label;
        auto retry = page()->document().elementById("retry");
        ASSERT_TRUE(retry) << label;
        EXPECT_EQ(page()->document().element(*retry).attribute("href"), broken) << "its retry is the last page of the site";
    }
}

TEST_F(RootIpadTest, TheNoNetworkPageTakesAHostileAddressAsText) {
    const std::string hostile = "https://radio.yox.example/x\"><script>steal()</script>'/</script><b>";
    ASSERT_TRUE(RootIpad::isInDomain(hostile));
    web::WebSite::shared()->addFailure(hostile, web::WebSite::error(web::WebSite::NotConnectedToInternet));
    webView()->loadRequest(web::URLRequest(hostile));
    advance(0.1);
    ASSERT_EQ(webView()->url(), std::optional<std::string>(RootIpad::kNoNetPageAddress));

    const auto& doc = page()->document();
    EXPECT_EQ(doc.select("script")->size(), 1u) << "no script of the address's own";
    EXPECT_EQ(doc.select("b")->size(), 0u) << "no markup either";
    EXPECT_EQ(doc.element(*doc.elementById("retry")).attribute("href"), hostile) << "the address itself, escaped";
    EXPECT_EQ(doc.element(doc.select(".adresse")->front()).text, hostile);
    const std::string& html = page()->html();
    EXPECT_EQ(html.find("PLACEHOLDER"), std::string::npos);
    const auto script = html.find("var retryAddress = \"");
    ASSERT_NE(script, std::string::npos);
    const std::string quoted = html.substr(script + 20, html.find("\";", script) - script - 20);
    EXPECT_EQ(quoted.find_first_of("\"'<>"), std::string::npos) << quoted;
    EXPECT_NE(quoted.find("\\u003Cscript\\u003E"), std::string::npos) << quoted;
}

TEST_F(RootIpadTest, TheMiniControlsShowAndHideWithTheReceiversMedia) {
    const auto& container = shell->miniControlsContainer();
    const double height = cast::MiniMediaControlsViewController::kHeight;
    connect();
    EXPECT_EQ(container->frame().minY(), 1180) << "a session without media shows nothing";
    ChromecastHelper::shared()->castElementWithId("MORG202612010600", 30.0, false);
    advance(cast::CastSimulation::kDefaultLoadDelay + RootIpad::kControlBarsAnimationDuration);
    EXPECT_EQ(container->frame(), gfx::Rect(0, 1180 - height, 820, height));
    EXPECT_EQ(webView()->frame().maxY(), container->frame().minY()) << "the page ends where the controls begin";
    EXPECT_EQ(webView()->frame().minY(), 55);

    // The expanded controls came over the shell; back from them, the page still ends there.
    auto& expanded = cast::CastContext::sharedInstance()->defaultExpandedMediaControlsViewController();
    ASSERT_TRUE(expanded->presentingViewController());
    advance(1);  // they are in place
    ASSERT_TRUE(test::tap("Close"));
    advance(1);
    ASSERT_FALSE(expanded->presentingViewController());
    EXPECT_EQ(webView()->frame().maxY(), 1180 - height);

    cast::CastContext::sharedInstance()->sessionManager()->endSession();
    advance(RootIpad::kControlBarsAnimationDuration + 0.1);
    EXPECT_EQ(container->frame().minY(), 1180);
    EXPECT_EQ(webView()->frame(), gfx::Rect(0, 55, 820, 1125));
}

TEST_F(RootIpadTest, TheCastIntroductionShowsOnceWhenDevicesAreFound) {
    EXPECT_TRUE(introductionShown) << "the shell appeared with a device on the network";
    const auto all = events();
    EXPECT_EQ(std::count(all.begin(), all.end(), "GUI/Chromecast-introduction/Displayed"), 1) << testing::PrintToString(all);
    shell->viewDidAppear(false);
    advance(1);
    EXPECT_EQ(ui::ViewController::topmostPresentedController(), shell.get()) << "once ever";
}

TEST_F(RootIpadTest, ContinuingInThePageAndTheNowPlayingTitle) {
    load(kProgramme);
    shell->continuePlaybackInWebViewWithProgress(754.5, "OTHER");
    advance(0.1);
    EXPECT_TRUE(player().paused()) << "another programme: nothing";
    shell->continuePlaybackInWebViewWithProgress(754.5, "MORG202612010600");
    advance(0.1);
    EXPECT_FALSE(player().paused());
    EXPECT_NEAR(player().currentTime(), 754.5 + 0.1, 1e-6) << "from there, playing";

    const std::pair<const char*, const char*> titles[] = {
        {"https://radio.yox.example/direkte/yox1_ostlandet", "Yox 1 Østlandet"},
        {"https://radio.yox.example/direkte/yox1", "Yox 1"},
        {"https://radio.yox.example/direkte/yoxsport", "Yox Sport"},
        {kProgramme, "Kalo Radio"},
    };
    for (const auto& [url, title] : titles) {
        shell->setMetadataForUrl(url);
        EXPECT_EQ(media::NowPlayingInfoCenter::defaultCenter()->nowPlayingInfo().toJSON(),
                  base::Value(base::Dictionary{{"title", title}, {"playbackRate", 1}}).toJSON())
            << url;
    }
}

}  // namespace
}  // namespace radio
