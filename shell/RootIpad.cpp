/*
 * Shows the radio site in a web view and keeps its page player, the bar's buttons and casting in
 * step. A navigation first passes decidePolicyForNavigationAction, which remembers the site's
 * addresses in lastLoadedURL_, hands some outside addresses to other applications and takes
 * "event" addresses as messages from scripts injected into the page. Those messages set
 * webPlayerIsPlaying_; together with lastLoadedURL_ it decides what a new cast session is given.
 * The mini controls' container, when there is one, sets where the page ends. Callbacks hold the
 * controller weakly and do nothing, or cancel, once it is gone.
 */
#include "shell/RootIpad.h"

#include "core/RuntimeSettings.h"
#include "playback/ChromecastHelper.h"
#include "playback/CommonTracker.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "shell/RadioURLHelper.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "cast/CastButton.h"
#include "cast/CastContext.h"
#include "cast/MiniMediaControlsViewController.h"
#include "media/NowPlayingInfoCenter.h"
#include "net/URL.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "web/WebView.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <utility>

namespace radio {

// The cast on "home:" picks the overload that takes a control; viewDidLoad calls the one without
// arguments.
UI_DEFINE_CONTROLLER_CLASS(RootIpad, ui::ViewController,
    cls.connections()
        .outlet("bwdBtn", &RootIpad::bwdBtn_)
        .outlet("fwdBtn", &RootIpad::fwdBtn_)
        .action("bwd:", &RootIpad::bwd)
        .action("fwd:", &RootIpad::fwd)
        .action("home:", static_cast<void (RootIpad::*)(ui::Control&)>(&RootIpad::home))
        .action("open:", &RootIpad::open);
)

namespace {

constexpr const char* kEventScheme = "event";
constexpr const char* kWebKitErrorDomain = "WebKitErrorDomain";
constexpr long kCancelledCode = -999;
constexpr long kFrameLoadInterruptedCode = 102;
constexpr long kPlugInHandledLoadCode = 204;

// Has to be an expression, since the scripts append ".currentTime", ".pause()" or ".play()" to it.
std::string player() { return RootIpad::kPlayerExpression; }

// The listeners on the element "sfMain" capture the media events of every
// element inside it; each moves the page to its event address.
std::string listener(const std::string& event, const std::string& address) {
    return "document.getElementById('sfMain').addEventListener('" + event + "', function () { window.location = " +
           address + "; }, true);";
}
std::string playListenerScript() { return listener("play", "'event://play'"); }
std::string pauseListenerScript() { return listener("pause", "'event://pause'"); }
std::string seekListenerScript() { return listener("seeked", "'event://seek?position=' + " + player() + ".currentTime"); }

// Path fragments of the live pages and the channels' names, longer
// fragments before those they begin with.
const std::array<std::pair<const char*, const char*>, 12> kLiveTitles = {{
    {"direkte/yox1_ostlandet", "Yox 1 Østlandet"},
    {"direkte/yox1_vestland", "Yox 1 Vestland"},
    {"direkte/yox1_trondelag", "Yox 1 Trøndelag"},
    {"direkte/yox1_nordland", "Yox 1 Nordland"},
    {"direkte/yox1", "Yox 1"},
    {"direkte/yox2", "Yox 2"},
    {"direkte/yox3", "Yox 3"},
    {"direkte/yoxsport", "Yox Sport"},
    {"direkte/yox_klassisk", "Yox Klassisk"},
    {"direkte/yox_jazz", "Yox Jazz"},
    {"direkte/yox_nyheter", "Yox Nyheter"},
    {"direkte/yox_barn", "Yox Barn"},
}};
constexpr const char* kDefaultTitle = "Kalo Radio";

// Works byte by byte and so keeps the length, which withAddress relies on. The cast to unsigned
// char is needed because tolower is undefined for negative values.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A backward search from position 0 can match only at the start, so the rest of the text is not
// searched.
bool beginsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The scheme an address names, in lower case; "" when it names none.
std::string schemeOf(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && !(i > 0 && (c == '+' || c == '-' || c == '.'))) return "";
    }
    return lower(address.substr(0, colon));
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since that would be found without end.
std::string replacingEvery(std::string text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A single pass over the input, so the "&" of an entity just written is not escaped a second time.
std::string htmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// For a quoted text inside a script element: nothing in it can end the
// text, the script or the element.
std::string scriptEscaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        char escape[8];
        if (c == '\\' || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&' || c == '/' || c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            // The line and paragraph separators end a line of script.
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // Together with the loop's own step this passes all three bytes of the separator.
            i += 2;
        } else {
            // Other bytes above 0x7F go through unchanged, which keeps letters such as "ø" whole
            // in UTF-8.
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The page with every "PLACEHOLDER" replaced by the address, escaped for
// where it stands: inside a script element for a script's text, elsewhere
// for the page's markup and attributes.
std::string withAddress(const std::string& page, const std::string& address) {
    static const std::string kPlaceholder = "PLACEHOLDER";
    const std::string lowered = lower(page);
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t next = page.find(kPlaceholder, at);
        if (next == std::string::npos) break;
        // The nearest tags before the placeholder decide. With an opening tag at 10 and a closing
        // one at 50, a placeholder at 30 is in the script and one at 70 in the markup. The
        // lower-case copy also finds "<SCRIPT", and its positions hold for the page because the
        // lengths are equal.
        const std::size_t open = lowered.rfind("<script", next);
        const std::size_t close = lowered.rfind("</script", next);
        const bool inScript = open != std::string::npos && (close == std::string::npos || close < open);
        out += page.substr(at, next - at);
        out += inScript ? scriptEscaped(address) : htmlEscaped(address);
        // The search continues in the page and not in the output, so an address that contains the
        // placeholder's word is not expanded again.
        at = next + kPlaceholder.size();
    }
    return out + page.substr(at);
}

void track(const std::string& category, const std::string& action, const std::string& label) {
    CommonTracker::shared()->trackEventWithCategory(category, action, label);
}

}  // namespace

bool RootIpad::isInDomain(const std::string& text) {
    auto url = net::URL::parse(text);
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) return false;
    const std::string host = lower(url->host());
    // Compared as written against a lower-case host, so kDomain must be lower case.
    const std::string domain = kDomain;
    return host == domain ||
           (host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
            host[host.size() - domain.size() - 1] == '.');
}

void RootIpad::setWebPlayerIsPlaying(bool playing) {
    webPlayerIsPlaying_ = playing;
    base::SystemConsole::log(std::string("Set webplayer is playing: ") + (playing ? "YES" : "NO"));
}

// ---- Life cycle ------------------------------------------------------------

void RootIpad::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The web view comes first: setting up casting ends in a block that resizes it, and home()
    // loads into it. lastLoadedURL_ gets the start address beforehand, so a failure or a cast has
    // an address to work with even before a page of the site was asked for.
    setupWebView();
    setupObservers();
    lastLoadedURL_ = RuntimeSettings::urlStringForRadioWebView();
    if (RuntimeSettings::isYox()) setupChromeCast();
    home();
}

void RootIpad::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The page ends where the mini controls begin when they are shown.
    const gfx::Rect bounds = view()->bounds();
    webView_->setFrame(gfx::Rect(0, kBarHeight, bounds.width(), webViewBottom() - kBarHeight));
}

void RootIpad::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (!chromecastEnabled_) return;
    std::weak_ptr<base::Object> weak = weak_from_this();
    base::RunLoop::main().after(0, weak, [] {
        auto context = cast::CastContext::sharedInstance();
        if (!context || !context->discoveryManager()->hasDiscoveredDevices()) return;
        // Tracked only when the call returns true, so an appearance that presents no instructions
        // is not counted.
        if (context->presentCastInstructionsViewControllerOnce())
            track(TrackerCategories::GUI(), TrackerActions::CHROMECAST_INTRO(), TrackerActions::CHROMECAST_DISPLAYED());
    });
}

void RootIpad::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (!chromecastButton_) return;
    gfx::Rect frame = chromecastButton_->frame();
    // A layout pass moves the button to the right edge, replacing the x that setupChromeCast took
    // from the forward button.
    frame.origin.x = view()->bounds().width() - kCastButtonRightMargin - frame.width();
    // Centres the button on the back button's middle line: with the middle at 42 and a height of
    // 24, y is 30.
    if (auto back = bwdBtn()) frame.origin.y = back->frame().midY() - frame.height() / 2;
    chromecastButton_->setFrame(frame);
}

void RootIpad::setupWebView() {
    const gfx::Rect bounds = view()->bounds();
    webView_ = ui::View::make<web::WebView>(gfx::Rect(0, kBarHeight, bounds.width(), bounds.height() - kBarHeight));
    webView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // The controller holds the web view and the web view holds these callbacks; strong references
    // would close a circle and free neither.
    std::weak_ptr<base::Object> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<RootIpad>(weak.lock()); };
    webView_->decide_policy_for_navigation_action = [self](web::WebView&, const web::NavigationAction& action) {
        auto shell = self();
        return shell ? shell->decidePolicyForNavigationAction(action) : web::NavigationActionPolicy::Cancel;
    };
    webView_->did_commit_navigation = [self](web::WebView&) {
        // Counts committed documents, so that injectSeekCode can tell a new document from one that
        // already has its listener.
        if (auto shell = self()) ++shell->documents_;
    };
    webView_->did_finish_navigation = [self](web::WebView&) {
        if (auto shell = self()) shell->didFinishNavigation();
    };
    // One handler for both kinds of failure, before and after the new document has been committed.
    auto failed = [self](web::WebView&, const base::Error& error) {
        if (auto shell = self()) shell->didFailNavigation(error);
    };
    webView_->did_fail_provisional_navigation = failed;
    webView_->did_fail_navigation = failed;
    view()->addSubview(webView_);
}

void RootIpad::setupObservers() {
    std::weak_ptr<base::Object> weak = weak_from_this();
    castStateObserver_ = base::NotificationCenter::defaultCenter()->observe(
        cast::CastContext::kCastStateDidChangeNotification, [weak](const base::Notification& notification) {
            if (auto shell = std::static_pointer_cast<RootIpad>(weak.lock())) shell->castStateDidChange(notification);
        });
}

void RootIpad::setupChromeCast() {
    // Set before the context is looked up, so true does not promise that there is one;
    // viewDidAppear tests the context itself.
    chromecastEnabled_ = true;
    const gfx::Rect bounds = view()->bounds();

    chromecastButton_ = ChromecastHelper::createChromecastButton();
    gfx::Rect frame = chromecastButton_->frame();
    if (auto forward = fwdBtn()) frame.origin.x = forward->frame().maxX() + kCastButtonGap;
    if (auto back = bwdBtn()) frame.origin.y = back->frame().midY() - frame.height() / 2;
    chromecastButton_->setFrame(frame);
    chromecastButton_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    view()->addSubview(chromecastButton_);

    auto context = cast::CastContext::sharedInstance();
    // The cast button stays in place even so. miniControlsContainer_ remains null, which
    // webViewBottom and updateControlBarsVisibility take to mean that the page reaches the lower
    // edge.
    if (!context) {
        base::SystemConsole::log("Casting is not set up: the shell shows no mini controls");
        return;
    }
    miniMediaControlsViewController_ = context->createMiniMediaControlsViewController();
    std::weak_ptr<base::Object> weak = weak_from_this();
    miniMediaControlsViewController_->on_active_change = [weak](bool active) {
        auto shell = std::static_pointer_cast<RootIpad>(weak.lock());
        if (shell && shell->miniMediaControlsViewController_)
            shell->miniMediaControlsViewController(*shell->miniMediaControlsViewController_, active);
    };

    const double height = cast::MiniMediaControlsViewController::kHeight;
    miniControlsContainer_ = ui::View::make(gfx::Rect(0, 0, bounds.width(), height));
    miniControlsContainer_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
    // Parked just below the view's lower edge, out of sight until updateControlBarsVisibility
    // moves it up.
    miniControlsContainer_->setFrame(gfx::Rect(0, bounds.height(), bounds.width(), height));
    miniControlsContainer_->setClipsToBounds(true);
    view()->addSubview(miniControlsContainer_);

    // The usual order of containment: the child is added first, then its view, and
    // didMoveToParentViewController closes the sequence.
    addChildViewController(miniMediaControlsViewController_);
    const auto& controls = miniMediaControlsViewController_->view();
    controls->setFrame(miniControlsContainer_->bounds());
    controls->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    miniControlsContainer_->addSubview(controls);
    miniMediaControlsViewController_->didMoveToParentViewController(this);

    // Applies the state the controls already have. A change reported before the container existed
    // was dropped by the null test in updateControlBarsVisibility and is made up for here.
    updateControlBarsVisibility(miniMediaControlsViewController_->active());
}

// ---- The bar ---------------------------------------------------------------

void RootIpad::home() { webView_->loadRequest(web::URLRequest(RuntimeSettings::urlStringForRadioWebView())); }

void RootIpad::bwd(ui::Control&) { webView_->goBack(); }

void RootIpad::fwd(ui::Control&) { webView_->goForward(); }

// Opens the start address outside the application, not the page on show.
void RootIpad::open(ui::Control&) { ui::Application::shared()->openURL(RuntimeSettings::urlStringForRadioWebView()); }

// ---- Navigation ------------------------------------------------------------

web::NavigationActionPolicy RootIpad::decidePolicyForNavigationAction(const web::NavigationAction& action) {
    const std::string& address = action.request.url;
    if (schemeOf(address) == kEventScheme) {
        // Only the site's own pages speak for the page player.
        const auto current = webView_->url();
        if (current && isInDomain(*current)) handleEventWithURL(address);
        // Cancelled whether or not the event was handled: the address is a message with no page
        // behind it, and the document that sent it has to stay.
        return web::NavigationActionPolicy::Cancel;
    }
    if (isInDomain(address)) {
        // Noted when the load is asked for, not when it succeeds, so noNetWarning has the address
        // that failed. A new page has no player running yet, hence the flag drops until that page
        // reports play.
        lastLoadedURL_ = address;
        setWebPlayerIsPlaying(false);
    }
    auto application = ui::Application::shared();
    if (beginsWith(address, kFacebookPrefix)) {
        application->openURL(application->canOpenURL("fb://") ? replacingEvery(address, "https://", "fb://") : address);
        return web::NavigationActionPolicy::Cancel;
    }
    if (beginsWith(address, kSocialPrefix)) {
        const std::string scheme = std::string(kSocialScheme) + "://";
        application->openURL(application->canOpenURL(scheme) ? replacingEvery(address, "http://", scheme) : address);
        return web::NavigationActionPolicy::Cancel;
    }
    if (beginsWith(address, kStorePrefix) || beginsWith(address, kSecondStorePrefix)) {
        application->openURL(replacingEvery(address, "http://", "itms://"));
        return web::NavigationActionPolicy::Cancel;
    }
    if (beginsWith(address, kStoreSecurePrefix)) {
        application->openURL(replacingEvery(address, "https://", "itms://"));
        return web::NavigationActionPolicy::Cancel;
    }
    return web::NavigationActionPolicy::Allow;
}

void RootIpad::didFinishNavigation() {
    if (auto forward = fwdBtn()) forward->setEnabled(webView_->canGoForward());
    if (auto back = bwdBtn()) back->setEnabled(webView_->canGoBack());
    // A new document starts without listeners, so play and pause are added after a finished load;
    // the seek listener waits for the first play event.
    injectListenersForEvents();
}

void RootIpad::didFailNavigation(const base::Error& error) {
    // A load given up for another, or one the page handles itself.
    if (error.code() == kCancelledCode) return;
    // These two codes count only within WebKit's own domain, since another domain may use the same
    // numbers differently; the cancelled code above is accepted from any domain.
    if (error.domain() == kWebKitErrorDomain &&
        (error.code() == kFrameLoadInterruptedCode || error.code() == kPlugInHandledLoadCode))
        return;
    noNetWarning();
    base::SystemConsole::log(error.description());
}

void RootIpad::noNetWarning() {
    auto path = base::Bundle::main()->pathForResource("nonet", "html");
    auto page = path ? base::FileSystem::readFile(*path) : std::nullopt;
    // Reached without a resource path as well as without the file's content; the web view then
    // keeps what it shows.
    if (!page) {
        base::SystemConsole::log("The no-network page is missing from the bundle");
        return;
    }
    // The page runs with the site's origin: the address goes in escaped.
    webView_->loadHTMLString(withAddress(*page, lastLoadedURL_), std::string(kNoNetPageAddress));
}

// ---- The page player -------------------------------------------------------

void RootIpad::injectListenersForEvents() {
    webView_->evaluateJavaScript(playListenerScript());
    webView_->evaluateJavaScript(pauseListenerScript());
}

// Runs on play events. A second play in the same document finds the numbers equal and returns; a
// commit raises documents_, so the next play injects again.
void RootIpad::injectSeekCode() {
    // A document keeps its listeners: a second one would report every seek twice.
    if (seekListenerDocument_ == documents_) return;
    seekListenerDocument_ = documents_;
    webView_->evaluateJavaScript(seekListenerScript());
}

void RootIpad::stopPlaybackInWebView() { webView_->evaluateJavaScript(player() + ".pause()"); }

void RootIpad::handleEventWithURL(const std::string& address) {
    auto url = net::URL::parse(address);
    const std::string event = url ? url->host() : "";
    const bool casting = ChromecastHelper::isCurrentlyCasting();
    // The page stays silent while casting.
    if (casting) stopPlaybackInWebView();
    if (event == "play") {
        // While casting this does not last: pausing the page's player above makes its listener
        // send a pause event, which clears the flag again.
        setWebPlayerIsPlaying(true);
        injectSeekCode();
        if (casting) {
            auto page = RadioURLHelper::radioURLObjectForURLStringWithUrlstring(lastLoadedURL_);
            // Stays empty unless the page's address has a "#" part: "#t=1m30s" gives 90, and a
            // live page never has a position.
            std::optional<double> position;
            if (page->position()) position = static_cast<double>(*page->position());
            ChromecastHelper::shared()->castElementWithId(page->mediaId().value_or(""), position, page->isLive());
        }
    } else if (event == "pause") {
        setWebPlayerIsPlaying(false);
    } else if (event == "seek") {
        // Without casting there is nothing to pass on, as the page's player has already made the
        // seek.
        if (!casting) return;
        auto page = RadioURLHelper::radioURLObjectForURLStringWithUrlstring(lastLoadedURL_);
        // Reads 12.5 from "position=12.5"; text that is not a finite number gives 0, which sends
        // the cast to the beginning.
        const double position = RadioURLHelper::progressFromURLWithParameterWithUrl(address);
        char line[64];
        // A very large number may not fit; snprintf then cuts the log line, while the position
        // passed on stays complete.
        std::snprintf(line, sizeof line, "Position: %f", position);
        base::SystemConsole::log(line);
        ChromecastHelper::shared()->seekInCurrentlyCastingWithId(page->mediaId().value_or(""), position);
    }
}

void RootIpad::continuePlaybackInWebViewWithProgress(double progress, const std::string& programId) {
    auto page = RadioURLHelper::radioURLObjectForURLStringWithUrlstring(lastLoadedURL_);
    // Playback resumes only if the page is still the one for this programme. A page without an
    // item never equals the id, so it returns here too.
    if (page->mediaId() != programId) return;
    char time[64];
    // A finite float has at most 39 digits before the point; with sign, point, six decimals and
    // closing null that makes 48 bytes, so the number is not cut.
    std::snprintf(time, sizeof time, "%f", static_cast<double>(static_cast<float>(progress)));
    // One script sets the time and then plays, so playback does not begin at the old place first.
    webView_->evaluateJavaScript(player() + ".currentTime = " + time + ";" + player() + ".play();");
}

void RootIpad::setMetadataForUrl(const std::string& url) {
    base::SystemConsole::log("metadataforurl " + url);
    std::string title = kDefaultTitle;
    for (const auto& [fragment, name] : kLiveTitles)
        if (url.find(fragment) != std::string::npos) {
            title = name;
            // Stopping at the first match matters: an address with "direkte/yox1_vestland" also
            // contains "direkte/yox1", and going on would replace the regional name with "Yox 1".
            break;
        }
    base::SystemConsole::log("title " + title);
    media::NowPlayingInfoCenter::defaultCenter()->setNowPlayingInfo(base::Dictionary{
        {media::NowPlayingInfoCenter::kTitle, title}, {media::NowPlayingInfoCenter::kPlaybackRate, 1}});
}

// ---- Casting ---------------------------------------------------------------

void RootIpad::castStateDidChange(const base::Notification& notification) {
    const auto state = notification.userInfo[cast::CastContext::kCastStateKey];
    // Other states, a disconnection among them, and notifications without a number are ignored.
    if (!state.isNumber() || state.integerValue() != static_cast<int>(cast::CastState::Connected)) return;
    std::weak_ptr<base::Object> weak = weak_from_this();
    // The current time is known only to the page, so casting waits for the script's answer. An
    // answer that is not a number, as when the script fails, counts as 0.
    webView_->evaluateJavaScript(player() + ".currentTime", [weak](base::Value answer, base::ErrorPtr) {
        auto shell = std::static_pointer_cast<RootIpad>(weak.lock());
        if (!shell) return;
        shell->castPageAt(answer.isNumber() ? static_cast<float>(answer.doubleValue()) : 0.0f);
    });
}

void RootIpad::castPageAt(float position) {
    // Read when the answer arrives, not when the session connected. A page that is not playing is
    // left alone, but the connection is tracked in both cases.
    if (webPlayerIsPlaying_) {
        stopPlaybackInWebView();
        auto page = RadioURLHelper::radioURLObjectForURLStringWithUrlstring(lastLoadedURL_);
        ChromecastHelper::shared()->castElementWithId(page->mediaId().value_or(""), static_cast<double>(position),
                                                      page->isLive());
    }
    track("iPad", TrackerActions::CHROMECAST_CONNECT(), TrackerActions::CHROMECAST_ACTION_CONNECTED());
}

double RootIpad::webViewBottom() {
    // A hidden container starts at the view's lower edge, so its top serves whether or not the
    // controls are shown.
    if (miniControlsContainer_) return miniControlsContainer_->frame().minY();
    return view()->bounds().height();
}

void RootIpad::miniMediaControlsViewController(cast::MiniMediaControlsViewController&, bool shouldAppear) {
    updateControlBarsVisibility(shouldAppear);
}

void RootIpad::updateControlBarsVisibility(bool shouldAppear) {
    if (!miniControlsContainer_) return;
    std::weak_ptr<base::Object> weak = weak_from_this();
    ui::View::animate(kControlBarsAnimationDuration, [weak, shouldAppear] {
        auto shell = std::static_pointer_cast<RootIpad>(weak.lock());
        if (!shell) return;
        const gfx::Rect bounds = shell->view()->bounds();
        gfx::Rect frame = shell->miniControlsContainer_->frame();
        // In a view 1000 points high with controls of 60, the top is 940 when shown and 1000 when
        // hidden. With a bar of 50 the page below then gets a height of 890 or 950, so the two
        // meet without overlapping.
        frame.origin.y = shouldAppear ? bounds.height() - frame.height() : bounds.height();
        shell->miniControlsContainer_->setFrame(frame);
        gfx::Rect page = shell->webView_->frame();
        page.size.height = frame.minY() - kBarHeight;
        shell->webView_->setFrame(page);
    });
}

}  // namespace radio
