/*
 * Runs the tablet shell with a real web engine, a served copy of the radio site and a simulated
 * cast device. A player event in the page travels as a navigation to an "event:" address, which
 * the shell's navigation policy cancels and turns into its playing flag or a command for the
 * receiver. The tests act on the page by script or on the bar by taps, then look at the flag, the
 * receiver's commands, the frames or the recorded events. Engine and casting work in real time, so
 * results are polled for, and each test begins with the shell settled on the front page.
 */
#include "shell/RootIpad.h"

#include "core/RuntimeSettings.h"
#include "fixtures/RadioSite.h"
#include "playback/AnalyticsManager.h"
#include "playback/ChromecastHelper.h"

#include "analytics/WebAnalytics.h"
#include "base/LaunchSettings.h"
#include "base/SystemConsole.h"
#include "cast/CastButton.h"
#include "cast/CastContext.h"
#include "cast/CastSimulation.h"
#include "cast/ExpandedControlsViewController.h"
#include "cast/IntroductionOverlayViewController.h"
#include "cast/MiniMediaControlsViewController.h"
#include "media/NowPlayingInfoCenter.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ScreenActivity.h"
#include "ui/Window.h"
#include "web/WebSite.h"
#include "web/WebView.h"

#include "support/EngineTest.h"
#include "support/Screen.h"

#include <algorithm>

namespace radio {
namespace {

using cast::CastSimulation;

// Compared as whole strings with the web view's address, so the closing slash is part of it.
constexpr const char* kFront = "https://radio.yox.example/";
// The second-to-last piece, MORG202612010600, is the item the receiver is expected to load.
constexpr const char* kProgramme = "https://radio.yox.example/program/MORG202612010600/morgenrommet";
constexpr const char* kLive = "https://radio.yox.example/direkte/yox1";
constexpr const char* kOutside = "https://www.example.org/radio";
// Used for both the session start and the media load; short, because the tests wait for it in real
// time.
constexpr double kCastDelay = 0.2;

// The tablet shell on an 820 x 1180 tablet, the way the tablet's launch
// starts it: the cast sender set up first, one cast device on the network,
// and the radio site of the content service in the engine's web view.
class RootIpadEngineTest : public test::EngineTest {
protected:
    // The order matters. Idiom and screen size must be set before the shell is made, the cast
    // sender before the shell looks for it, and the site's pages before the shell's first load
    // asks for them. A failed assertion in here keeps the test body from running.
    void SetUp() override {
        EngineTest::SetUp();
        base::LaunchSettings::set("idiom", "pad");
        ui::Screen::main()->setBounds(gfx::Rect(0, 0, 820, 1180));
        base::LaunchSettings::set("openableSchemes", "itms");
        AnalyticsManager::setupAnalytics();
        CastSimulation::addDevice("Stue");
        CastSimulation::setSessionStartDelay(kCastDelay);
        CastSimulation::setLoadDelay(kCastDelay);
        ChromecastHelper::shared()->setupChromecast();
        auto site = web::WebSite::shared();
        // Requests for the site's host are answered by the local service, so the addresses stay
        // those of the real domain and the policy judges them as such.
        site->addServer(fixtures::RadioSite::hostOf(fixtures::Edition::yox), service->baseURL());
        // A page elsewhere with a player of its own.
        site->addPage(kOutside, "<html><head><title>Et annet sted</title></head><body><div id=\"sfMain\"><audio "
                                "class=\"pexo-player\" src=\"https://radio.yox.example/live/yox2/stream.mp3\"></audio>"
                                "</div></body></html>");
        window = ui::Window::makeWithScreenBounds();
        shell = ui::ViewController::make<RootIpad>();
        window->setRootViewController(shell);
        window->makeKeyAndVisible();
        // The event addresses the shell has been asked about, as they come.
        auto policy = webView()->decide_policy_for_navigation_action;
        // Wraps the handler the shell installed when its view was built, so it can't be done
        // earlier. The shell answers first and the address is noted afterwards: once a test finds
        // an event in the list, the shell has already dealt with it.
        webView()->decide_policy_for_navigation_action = [this, policy](web::WebView& v, const web::NavigationAction& a) {
            const auto answer = policy(v, a);
            if (a.request.url.rfind("event:", 0) == 0) reported.push_back(a.request.url);
            return answer;
        };
        // With a device on the network the cast introduction comes up once;
        // the person closes it.
        introductionShown = waitFor(
            [] { return dynamic_cast<cast::IntroductionOverlayViewController*>(ui::ViewController::topmostPresentedController()); });
        if (introductionShown) {
            // Once it stands in place.
            ASSERT_TRUE(waitFor([] { return !ui::ScreenActivity::isMoving(); }));
            ui::ViewController::topmostPresentedController()->dismissViewControllerAnimated(false);
            // The dismissed introduction must be gone, or later taps and checks of the topmost
            // controller would meet it instead of the shell.
            ASSERT_TRUE(waitFor([&] { return ui::ViewController::topmostPresentedController() == shell.get(); }));
        }
        ASSERT_TRUE(settled(kFront));
    }

    // The fixture's own references go first, while what the base class set up for the engine still
    // exists.
    void TearDown() override {
        shell.reset();
        window.reset();
        EngineTest::TearDown();
    }

    const std::shared_ptr<web::WebView>& webView() { return shell->webView(); }

    // The web view stands still on the address, its listeners in the page.
    bool settled(const std::string& url) {
        // Two waits, since a finished load doesn't yet mean that the page answers scripts. The
        // second runs a trivial script until a reply comes, and without it the first script of a
        // test could go missing.
        return waitFor([&] { return !webView()->isLoading() && webView()->url() == std::optional<std::string>(url); }) &&
               waitFor([&] { return evaluate(*webView(), "true").came; });
    }

    // A failed wait leaves only this helper; the message then tells where the web view got stuck.
    void open(const std::string& url) {
        webView()->loadRequest(web::URLRequest(url));
        ASSERT_TRUE(settled(url)) << url << " (at " << webView()->url().value_or("nothing") << ")";
    }

    // The page player, as the page's own script uses it.
    void player(const std::string& statement) {
        // The statement runs inside a function that returns true, so that the engine has a plain
        // value to hand back whatever the statement itself yields.
        auto a = evaluate(*webView(), "(() => { const p = document.querySelector('.pexo-player'); " + statement + "; return true; })()");
        ASSERT_FALSE(a.error) << statement << ": " << a.error->description();
    }
    // play() returns a promise that is rejected when a pause interrupts it; the empty catch keeps
    // that from surfacing as an unhandled error.
    void play() { player("p.play().catch(() => {})"); }
    void pause() { player("p.pause()"); }
    void seek(double seconds) { player("p.currentTime = " + std::to_string(seconds)); }
    bool paused() { return evaluate(*webView(), "document.querySelector('.pexo-player').paused").value.boolValue(); }
    // The page player stands still: its stream open and no seek under way,
    // and what it reported has reached the shell.
    void still() {
        // A readyState of 1 means the stream's metadata is known, and before that a seek has no
        // settled timeline to work on. The linger afterwards leaves time for the last event
        // navigation to reach the shell.
        ASSERT_TRUE(waitFor([&] {
            return evaluate(*webView(), "(p => p.readyState >= 1 && !p.seeking)(document.querySelector('.pexo-player'))")
                .value.boolValue();
        }));
        linger();
    }
    double currentTime() { return evaluate(*webView(), "document.querySelector('.pexo-player').currentTime").value.doubleValue(); }

    void connect() {
        CastSimulation::connect("Stue");
        // The session starts only after the delay, so the helper returns once the cast helper
        // itself says it is casting.
        ASSERT_TRUE(waitFor([] { return ChromecastHelper::isCurrentlyCasting(); }));
    }

    std::shared_ptr<cast::Receiver> receiver() { return CastSimulation::sessionReceiver(); }
    // Without a session there is no receiver, which counts as 0 commands, so a test may poll this
    // before a device has connected.
    std::size_t commandCount() { return receiver() ? receiver()->commands().size() : 0; }

    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const auto& h : analytics::WebAnalytics::shared()->defaultTracker()->sentHits())
            out.push_back(h.category + "/" + h.action + "/" + h.label.value_or("-"));
        return out;
    }

    // A little real time, for what must not happen.
    void linger(double seconds = 0.5) { waitFor([] { return false; }, seconds); }

    // The page's report of an event, one that begins so, has reached the
    // shell since the reports were last forgotten.
    bool heard(const std::string& prefix) {
        return waitFor([&] {
            return std::any_of(reported.begin(), reported.end(), [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
        });
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<RootIpad> shell;
    bool introductionShown = false;
    std::vector<std::string> reported;
};

TEST_F(RootIpadEngineTest, TheBarThePageAndTheCastControlsStandWhereTheyShould) {
    // The bar takes the top 55 points and the page the rest: 55 + 1125 = 1180.
    EXPECT_EQ(webView()->frame(), gfx::Rect(0, 55, 820, 1125));
    EXPECT_EQ(webView()->title(), "Yox Radio") << "the start page opens at once";
    EXPECT_EQ(shell->lastLoadedURL(), kFront);
    EXPECT_EQ(RuntimeSettings::urlStringForRadioWebView(), kFront);
    EXPECT_FALSE(shell->webPlayerIsPlaying());
    EXPECT_EQ(shell->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_TRUE(shell->canBecomeFirstResponder());

    ASSERT_TRUE(shell->chromecastEnabled());
    const auto& button = shell->chromecastButton();
    ASSERT_TRUE(button && button->superview() == shell->view().get());
    // The button ends 21 points from the right edge, at 799. After the widening below it must end
    // at 1159, which shows that the distance is kept and not the position.
    EXPECT_EQ(button->frame().maxX(), 820 - 21);
    EXPECT_EQ(button->frame().midY(), shell->bwdBtn()->frame().midY());
    EXPECT_EQ(button->frame().size, gfx::Size(40, 40));

    ASSERT_TRUE(shell->miniMediaControlsViewController());
    EXPECT_EQ(shell->miniMediaControlsViewController()->parentViewController(), shell.get());
    EXPECT_EQ(shell->miniControlsContainer()->frame(), gfx::Rect(0, 1180, 820, cast::MiniMediaControlsViewController::kHeight))
        << "out of sight below the view";
    EXPECT_TRUE(shell->miniControlsContainer()->clipsToBounds());

    // A wider view keeps the button at the right edge, and the page follows.
    window->setFrame(gfx::Rect(0, 0, 1180, 820));
    shell->view()->setFrame(gfx::Rect(0, 0, 1180, 820));
    // Forces the pending layout, so that the frames read next are the new ones.
    shell->view()->layoutIfNeeded();
    EXPECT_EQ(button->frame().maxX(), 1180 - 21);
    EXPECT_EQ(webView()->frame().width(), 1180);
    // The engine learns its new size later than the view does, hence the wait here but not for the
    // frames.
    EXPECT_TRUE(waitFor([&] { return evaluate(*webView(), "window.innerWidth").value.doubleValue() == 1180; }))
        << "the engine's page is as wide as the view";
}

TEST_F(RootIpadEngineTest, TheBarsButtonsWalkTheHistoryAndOpenTheSiteOutside) {
    const std::string bar = test::textOnScreen();
    for (const char* title : {"Tilbake", "Frem", "Forsiden", "Åpne i nettleseren"})
        EXPECT_NE(bar.find(title), std::string::npos) << title << " in\n" << bar;
    // The front page is the first entry of the history, so there is nothing on either side of it.
    EXPECT_FALSE(shell->bwdBtn()->isEnabled());
    EXPECT_FALSE(shell->fwdBtn()->isEnabled());
    open(kProgramme);
    EXPECT_TRUE(shell->bwdBtn()->isEnabled());
    EXPECT_FALSE(shell->fwdBtn()->isEnabled());
    // Taps find a button by its spoken label, which differs from the title shown: "Forrige side"
    // is the button titled "Tilbake".
    ASSERT_TRUE(test::tap("Forrige side"));
    ASSERT_TRUE(settled(kFront));
    // Polled, because the button may be updated a moment after the page has settled.
    EXPECT_TRUE(waitFor([&] { return shell->fwdBtn()->isEnabled(); }));
    ASSERT_TRUE(test::tap("Neste side"));
    ASSERT_TRUE(settled(kProgramme));

    ASSERT_TRUE(test::tap("Til forsiden"));
    ASSERT_TRUE(settled(kFront));
    ASSERT_TRUE(test::tap("Åpne radiosiden i nettleseren"));
    // Compares the whole list: exactly one address went out, and nothing was opened by the
    // navigation before it.
    EXPECT_EQ(ui::Application::shared()->openedURLs(), std::vector<std::string>{kFront});
    EXPECT_EQ(webView()->url(), std::optional<std::string>(kFront)) << "the page stays";
}

TEST_F(RootIpadEngineTest, TheNavigationPolicy) {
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
            // The last address of the site carries over from row to row, so rows that must leave
            // it alone are compared with what it was just before.
            const std::string before = shell->lastLoadedURL();
            // Set before each row so that a page of the site can be seen to clear it, and the
            // other rows, the events among them, to leave it as it was.
            shell->setWebPlayerIsPlaying(true);
            const std::size_t opened = ui::Application::shared()->openedURLs().size();
            web::NavigationAction action{web::URLRequest(c.address), web::NavigationType::LinkActivated, true};
            // Asks the policy directly. Nothing is loaded, so the rows can't disturb each other
            // through the web view.
            EXPECT_EQ(shell->decidePolicyForNavigationAction(action), c.policy) << c.address;
            const auto& urls = ui::Application::shared()->openedURLs();
            const std::string expected = apps ? c.opensWithApps : c.opensWithoutApps;
            // The size check keeps an address opened by an earlier row from passing as this row's.
            EXPECT_EQ(urls.size() > opened ? urls.back() : "", expected) << c.address << (apps ? " (apps)" : "");
            EXPECT_EQ(shell->lastLoadedURL(), c.ofTheSite ? std::string(c.address) : before) << c.address;
            EXPECT_EQ(shell->webPlayerIsPlaying(), !c.ofTheSite) << c.address;
        }
    }

    // A store link tapped in the page goes out and the page stays.
    base::LaunchSettings::set("openableSchemes", "itms");
    const std::size_t opened = ui::Application::shared()->openedURLs().size();
    // A real click, to show that the engine asks the shell and obeys its answer. The closing
    // "true" gives the script a plain result.
    evaluate(*webView(), "const a = document.createElement('a'); a.href = 'https://itunes.apple.com/no/app/yox/id1'; "
                         "document.body.append(a); a.click(); true");
    ASSERT_TRUE(waitFor([&] { return ui::Application::shared()->openedURLs().size() > opened; }));
    EXPECT_EQ(ui::Application::shared()->openedURLs().back(), "itms://itunes.apple.com/no/app/yox/id1");
    // Time for a wrong navigation to begin, so that the check of the address means something.
    linger();
    EXPECT_EQ(webView()->url(), std::optional<std::string>(kFront));
}

TEST_F(RootIpadEngineTest, AnOutsidePageLoadsAndLeavesTheLastPageOfTheSite) {
    open(kProgramme);
    // The page moves itself by script, so this request comes from the engine and not from a call
    // to loadRequest().
    evaluate(*webView(), std::string("window.location.href = '") + kOutside + "'; true");
    ASSERT_TRUE(settled(kOutside));
    EXPECT_EQ(webView()->title(), "Et annet sted");
    EXPECT_EQ(shell->lastLoadedURL(), kProgramme);

    // Its player speaks not for the site: its events are cancelled and not heard.
    reported.clear();
    play();
    // Waiting for the report first is what makes the next checks valid: the event has been
    // answered by then, and the flag still did not change.
    ASSERT_TRUE(heard("event://play"));
    EXPECT_FALSE(paused());
    EXPECT_FALSE(shell->webPlayerIsPlaying());
    EXPECT_EQ(webView()->url(), std::optional<std::string>(kOutside));
}

TEST_F(RootIpadEngineTest, PageEventsWithoutCasting) {
    open(kProgramme);
    // Kept for comparison: if the event address were loaded instead of cancelled, the list would
    // have grown.
    const auto history = webView()->backForwardList();
    play();
    ASSERT_TRUE(waitFor([&] { return shell->webPlayerIsPlaying(); })) << "the injected listener reports the play";
    EXPECT_FALSE(paused()) << "the page plays on";
    EXPECT_EQ(webView()->backForwardList(), history) << "an event address is never loaded";
    EXPECT_EQ(shell->lastLoadedURL(), kProgramme);

    pause();
    ASSERT_TRUE(waitFor([&] { return !shell->webPlayerIsPlaying(); }));
    play();
    ASSERT_TRUE(waitFor([&] { return shell->webPlayerIsPlaying(); }));
    reported.clear();
    seek(300);
    // The seek has no visible effect without casting, so the recorded address is the only sign
    // that the shell was asked.
    ASSERT_TRUE(heard("event://seek?position=300"));
    EXPECT_TRUE(shell->webPlayerIsPlaying()) << "a seek without casting does nothing";
    EXPECT_FALSE(paused());
    EXPECT_FALSE(base::SystemConsole::contains("Position:"));

    // A new page gets its own listeners.
    open(kLive);
    EXPECT_FALSE(shell->webPlayerIsPlaying()) << "a navigation inside the site";
    play();
    EXPECT_TRUE(waitFor([&] { return shell->webPlayerIsPlaying(); }));
}

TEST_F(RootIpadEngineTest, PageEventsWhileCasting) {
    connect();
    // The stamp becomes the load position: 10 x 60 = 600 seconds.
    open(std::string(kProgramme) + "#t=10m");
    play();
    // Polled, since the play must first travel from the page to the shell. Later lines read the
    // last command without checking for one, which holds because at least this one exists.
    ASSERT_TRUE(waitFor([&] { return commandCount() >= 1; }));
    EXPECT_TRUE(waitFor([&] { return paused(); })) << "the page stays silent";
    auto command = receiver()->commands().front();
    EXPECT_EQ(command.name, "load");
    EXPECT_EQ(command.contentID, "MORG202612010600");
    EXPECT_EQ(command.position, 600) << "from the address's time stamp";
    EXPECT_TRUE(command.autoplay);
    EXPECT_TRUE(waitFor([&] { return receiver()->playerState() == cast::MediaPlayerState::Playing; }));
    // The site's player starts at the address's time too, and reports that
    // seek; a page that moves itself (an event address) ends a load under
    // way, so the next page waits for it.
    still();

    // A live page casts the channel without a position.
    open(kLive);
    play();
    ASSERT_TRUE(waitFor([&] { return receiver()->commands().back().contentID == std::optional<std::string>("yox1"); }));
    EXPECT_EQ(receiver()->commands().back().name, "load");
    EXPECT_EQ(receiver()->commands().back().position, std::nullopt);
    EXPECT_TRUE(waitFor([&] { return receiver()->media() && receiver()->media()->streamType() == cast::MediaStreamType::Live; }));
    still();

    // A seek in the page moves the receiver; a pause in the page does not reach it.
    open(kProgramme);
    play();
    // The programme was also loaded at the start, but the channel's load lies between, so this can
    // only match a new command.
    ASSERT_TRUE(waitFor([&] { return receiver()->commands().back().contentID == std::optional<std::string>("MORG202612010600"); }));
    EXPECT_EQ(receiver()->commands().back().position, std::nullopt) << "no time stamp in the address";
    EXPECT_TRUE(waitFor([&] { return paused(); }));
    still();
    // Counted only after the page stands still, or a late report would shift every number below.
    // From here a seek makes n + 1, a play n + 2, a pause adds nothing and the last seek makes n +
    // 3.
    const std::size_t n = commandCount();
    seek(93.25);
    ASSERT_TRUE(waitFor([&] { return commandCount() == n + 1; }));
    EXPECT_EQ(receiver()->commands().back().name, "seek");
    ASSERT_TRUE(receiver()->commands().back().position);
    // Some slack, because the position passes through the page's player before it is reported.
    EXPECT_NEAR(*receiver()->commands().back().position, 93.25, 0.1);
    play();
    ASSERT_TRUE(waitFor([&] { return commandCount() == n + 2; }));
    EXPECT_EQ(receiver()->commands().back().name, "load") << "a play loads it again";
    reported.clear();
    pause();
    ASSERT_TRUE(heard("event://pause"));
    EXPECT_FALSE(shell->webPlayerIsPlaying());
    EXPECT_EQ(commandCount(), n + 2) << "the pause sent nothing";

    // After two plays on one page the page still has one seek listener.
    seek(120);
    ASSERT_TRUE(waitFor([&] { return commandCount() == n + 3; }));
    // A second listener would send its command shortly after the first; the wait gives it time to
    // show up.
    linger();
    EXPECT_EQ(commandCount(), n + 3) << "one seek, one command";
}

TEST_F(RootIpadEngineTest, ADeviceConnectingTakesOverThePlayingPageAtItsTime) {
    open(kProgramme);
    play();
    // Far enough from the start that a takeover from 0 could not pass for the right time.
    ASSERT_TRUE(waitFor([&] { return currentTime() > 1.5; })) << "the page plays its programme";
    const double before = currentTime();
    connect();
    ASSERT_TRUE(waitFor([&] { return commandCount() > 0; }));
    // The page plays on until the shell pauses it, so the exact moment can't be known. A time read
    // before connecting and one read after the command enclose it, with 0.01 seconds to spare for
    // rounding.
    const double after = currentTime();
    EXPECT_TRUE(waitFor([&] { return paused(); }));
    const auto command = receiver()->commands().front();
    EXPECT_EQ(command.contentID, "MORG202612010600");
    ASSERT_TRUE(command.position);
    EXPECT_GE(*command.position, before - 0.01) << "the page's time when the session came";
    EXPECT_LE(*command.position, after + 0.01);
    // Going to float and back changes a double unless it already had a float's precision, so
    // equality shows that the time was narrowed on its way.
    EXPECT_EQ(*command.position, static_cast<double>(static_cast<float>(*command.position))) << "as a float";
    const auto all = events();
    EXPECT_EQ(std::count(all.begin(), all.end(), "iPad/Chromecast-connect/Connected"), 2) << "the sender's and the shell's";
}

TEST_F(RootIpadEngineTest, ADeviceConnectingWhileThePageIsPausedGetsNothing) {
    open(kProgramme);
    play();
    // The flag must have been true before the pause. Otherwise the wait for false would succeed at
    // once, and the play could arrive after it.
    ASSERT_TRUE(waitFor([&] { return shell->webPlayerIsPlaying(); }));
    pause();
    ASSERT_TRUE(waitFor([&] { return !shell->webPlayerIsPlaying(); }));
    connect();
    // Both connect events have to be in before the linger starts, so that the quiet time covers
    // what the shell does after connecting.
    ASSERT_TRUE(waitFor([&] {
        const auto all = events();
        return std::count(all.begin(), all.end(), "iPad/Chromecast-connect/Connected") == 2;
    })) << "the connect is recorded all the same";
    linger();
    EXPECT_EQ(commandCount(), 0u);
}

TEST_F(RootIpadEngineTest, FailedLoadsShowTheNoNetworkPageUnlessTheyWereGivenUp) {
    struct Case {
        const char* domain;
        long code;
        bool showsNoNetwork;
    };
    // Domain and code are judged together: 102 is silent from WebKit but shows the page from
    // NSURLErrorDomain, while -999, a cancelled load, is silent in both.
    const Case cases[] = {
        {"NSURLErrorDomain", -999, false}, {"WebKitErrorDomain", -999, false}, {"WebKitErrorDomain", 102, false},
        {"WebKitErrorDomain", 204, false}, {"NSURLErrorDomain", 102, true},   {"WebKitErrorDomain", 101, true},
        {"NSURLErrorDomain", -1009, true}, {"NSURLErrorDomain", -1004, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Silent failures must leave the current page standing, so a known one is opened first. In
        // the other rows the no-network page takes its place anyway.
        if (!c.showsNoNetwork) open(kProgramme);
        // A new address for each row, so that neither wait below can be satisfied by what the row
        // before left behind.
        const std::string broken = "https://radio.yox.example/program/BROKEN" + std::to_string(n++) + "/x";
        web::WebSite::shared()->addFailure(broken, base::Error::make(c.domain, c.code, "failed"));
        webView()->loadRequest(web::URLRequest(broken));
        const std::string label = std::string(c.domain) + " " + std::to_string(c.code);
        if (!c.showsNoNetwork) {
            // The policy is asked before the load fails, so the last address moves to the broken
            // one even though its page never appears.
            ASSERT_TRUE(waitFor([&] { return !webView()->isLoading() && shell->lastLoadedURL() == broken; })) << label;
            linger(0.3);
            EXPECT_EQ(webView()->url(), std::optional<std::string>(kProgramme)) << label;
            continue;
        }
        // Its retry is the last page of the site.
        ASSERT_TRUE(waitFor([&] {
            // The retry link exists only once the no-network page is in place, so its address
            // tells both that the page came and that it points to the failed one.
            return evaluate(*webView(), "document.getElementById('retry').getAttribute('href')").value.stringValue() == broken;
        })) << label;
        EXPECT_EQ(webView()->url(), std::optional<std::string>(RootIpad::kNoNetPageAddress)) << label;
        EXPECT_TRUE(waitFor([&] { return webView()->title() == "Ingen nettforbindelse"; })) << label;
    }
    // The error is said on the console.
    EXPECT_TRUE(base::SystemConsole::contains("failed"));
}

TEST_F(RootIpadEngineTest, TheNoNetworkPageTakesAHostileAddressAsText) {
    // Holds quotes, tags and a closing script tag, so it could break out of an attribute, of plain
    // text and of a script string. Each of these places is checked below.
    const std::string hostile = "https://radio.yox.example/x\"><script>window.stolen=1</script>'/</script><b>\";window.stolen=2;\"";
    // Needed for the rest: the policy takes over addresses of the site only, and noNetWarning()
    // shows the last of those.
    ASSERT_TRUE(RootIpad::isInDomain(hostile));
    web::NavigationAction action{web::URLRequest(hostile), web::NavigationType::LinkActivated, true};
    shell->decidePolicyForNavigationAction(action);
    ASSERT_EQ(shell->lastLoadedURL(), hostile);
    shell->noNetWarning();
    ASSERT_TRUE(settled(RootIpad::kNoNetPageAddress));

    auto text = [&](const std::string& script) { return evaluate(*webView(), script).value.stringValue(); };
    // The one script is the page's own.
    EXPECT_EQ(evaluate(*webView(), "document.scripts.length").value.doubleValue(), 1) << "no script of the address's own";
    EXPECT_EQ(evaluate(*webView(), "document.querySelectorAll('b').length").value.doubleValue(), 0) << "no markup either";
    EXPECT_TRUE(evaluate(*webView(), "window.stolen").value.isAbsent()) << "nothing of it ran";
    // getAttribute returns the text as written, whereas the href property would give it resolved
    // and re-encoded.
    EXPECT_EQ(text("document.getElementById('retry').getAttribute('href')"), hostile) << "the address itself, escaped";
    EXPECT_EQ(text("document.querySelector('.adresse').textContent"), hostile);
    EXPECT_EQ(text("retryAddress"), hostile) << "the page's script has it as its text";
}

TEST_F(RootIpadEngineTest, TheMiniControlsShowAndHideWithTheReceiversMedia) {
    const auto& container = shell->miniControlsContainer();
    const double height = cast::MiniMediaControlsViewController::kHeight;
    connect();
    linger(0.5);
    EXPECT_EQ(container->frame().minY(), 1180) << "a session without media shows nothing";
    ChromecastHelper::shared()->castElementWithId("MORG202612010600", 30.0, false);
    // The container moves up by its own height, from 1180 to 1180 - height, once the receiver has
    // media.
    ASSERT_TRUE(waitFor([&] { return container->frame() == gfx::Rect(0, 1180 - height, 820, height); }));
    EXPECT_EQ(webView()->frame().maxY(), container->frame().minY()) << "the page ends where the controls begin";
    EXPECT_EQ(webView()->frame().minY(), 55);

    // The expanded controls came over the shell; back from them, the page still ends there.
    auto& expanded = cast::CastContext::sharedInstance()->defaultExpandedMediaControlsViewController();
    // Both conditions are needed: a tap on "Close" while the controls are still moving in could
    // miss them.
    ASSERT_TRUE(waitFor([&] { return expanded->presentingViewController() != nullptr && !ui::ScreenActivity::isMoving(); }))
        << "they are in place";
    ASSERT_TRUE(test::tap("Close"));
    ASSERT_TRUE(waitFor([&] { return !expanded->presentingViewController(); }));
    EXPECT_EQ(webView()->frame().maxY(), 1180 - height);

    cast::CastContext::sharedInstance()->sessionManager()->endSession();
    ASSERT_TRUE(waitFor([&] { return container->frame().minY() == 1180; }));
    // The page gets its full height back, 55 + 1125 = 1180.
    EXPECT_EQ(webView()->frame(), gfx::Rect(0, 55, 820, 1125));
}

TEST_F(RootIpadEngineTest, TheCastIntroductionShowsOnceWhenDevicesAreFound) {
    EXPECT_TRUE(introductionShown) << "the shell appeared with a device on the network";
    const auto all = events();
    // Recorded during SetUp, where the introduction was shown and closed.
    EXPECT_EQ(std::count(all.begin(), all.end(), "GUI/Chromecast-introduction/Displayed"), 1) << testing::PrintToString(all);
    // Called by hand as a second appearance with the device still on the network, the very
    // situation that showed the introduction the first time.
    shell->viewDidAppear(false);
    linger();
    EXPECT_EQ(ui::ViewController::topmostPresentedController(), shell.get()) << "once ever";
}

TEST_F(RootIpadEngineTest, ContinuingInThePageAndTheNowPlayingTitle) {
    open(kProgramme);
    // The programme's id must match the page's; otherwise the progress would be applied to the
    // wrong programme.
    shell->continuePlaybackInWebViewWithProgress(754.5, "OTHER");
    linger();
    EXPECT_TRUE(paused()) << "another programme: nothing";
    shell->continuePlaybackInWebViewWithProgress(754.5, "MORG202612010600");
    ASSERT_TRUE(waitFor([&] { return !paused() && currentTime() >= 754.5; })) << "from there, playing";
    // Bounds the time from above too: playback began near 754.5 and did not jump further on.
    EXPECT_LT(currentTime(), 754.5 + 10);

    const std::pair<const char*, const char*> titles[] = {
        {"https://radio.yox.example/direkte/yox1_ostlandet", "Yox 1 Østlandet"},
        {"https://radio.yox.example/direkte/yox1", "Yox 1"},
        {"https://radio.yox.example/direkte/yoxsport", "Yox Sport"},
        {kProgramme, "Kalo Radio"},
    };
    for (const auto& [url, title] : titles) {
        // Sets the title from the address alone; the web view stays on the programme throughout
        // the loop.
        shell->setMetadataForUrl(url);
        // Comparing the whole dictionary as JSON also fails on a leftover or extra key, not just
        // on a wrong title.
        EXPECT_EQ(media::NowPlayingInfoCenter::defaultCenter()->nowPlayingInfo().toJSON(),
                  base::Value(base::Dictionary{{"title", title}, {"playbackRate", 1}}).toJSON())
            << url;
    }
}

}  // namespace
}  // namespace radio
