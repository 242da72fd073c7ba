/*
 * Runs the phone app from launch to termination, keeps playback going across connection changes
 * and opens links, search items and shortcuts. A connection notification enters testConnection,
 * which compares it with the remembered class and address and lets playback go on, pauses it,
 * clears it or restarts it through restartChannel. Unless it is an error, it also asks for the
 * stay-alive task, whose timer polls the connection in the background. Links pass through
 * dispatchLink to a program fetch or a channel lookup, whose answer may come later. The delegate's
 * delayed callbacks hold weak pointers and do nothing once their target is gone.
 */
#include "shell/AppDelegatePhone.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "pages/programs/ProgramDetailsViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/CrashReportManager.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "shell/DeepLink.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/FontManager.h"
#include "uikit/YoxAppearanceHelper.h"

#include "core/ChannelDO.h"
#include "core/ISO8601DurationHelper.h"
#include "core/Language.h"
#include "core/ProgramDO.h"
#include "core/RuntimeSettings.h"
#include "services/ChannelListManager.h"
#include "services/ConnectionManager.h"
#include "services/PlugsManager.h"
#include "services/RecommendedProgramsManager.h"
#include "services/SingleProgramManager.h"

#include "base/Bundle.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "media/AudioSession.h"
#include "media/Player.h"
#include "net/Reachability.h"
#include "ui/Accessibility.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace radio {

namespace {

void log(const std::string& line) { base::SystemConsole::log(line); }

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    // vsnprintf cuts the text at 255 characters and still terminates it, so an overlong line is
    // logged short instead of overrunning the buffer.
    char line[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(line, sizeof line, pattern, args);
    va_end(args);
    return line;
}

// What the restart policy remembers for the life of the process, one copy
// whichever delegate asks.
struct RestartPolicyMemory {
    // Starting at 0 means that a first report of class 0 counts as unchanged, and testConnection
    // then ends before it weighs a restart.
    long lastConnection = 0;
    std::string lastAddress;
    // Live duration that was available when the connection last went away. Only class None sets
    // it, and it keeps that value after the connection returns, when testConnection needs it.
    float bufferAtLoss = 0;
};

RestartPolicyMemory& policyMemory() {
    static base::SharedSlot<RestartPolicyMemory> slot;
    return *slot.get();
}

ui::Application& application() { return *ui::Application::shared(); }

// Inactive counts as not in the background, so the stay-alive loop also ends at a tick that finds
// the application on its way back to the front.
bool inBackground() { return application().applicationState() == ui::ApplicationState::Background; }

const std::string kHyphens(45, '-');

}  // namespace

// Ends the subscription and the timer together with the delegate. Their callbacks hold weak
// pointers as well, so one that still runs finds no object to call.
AppDelegatePhone::~AppDelegatePhone() {
    readyForDisplaySubscription_.dispose();
    if (stayAliveTimer_) stayAliveTimer_->invalidate();
}

// shared_from_this needs a shared_ptr that already owns the delegate, so this must not be called
// from the constructor or the destructor, where it would throw std::bad_weak_ptr.
std::weak_ptr<AppDelegatePhone> AppDelegatePhone::weakSelf() {
    return std::static_pointer_cast<AppDelegatePhone>(shared_from_this());
}

// ---- Launch

bool AppDelegatePhone::didFinishLaunchingWithOptions(ui::Application& app, const ui::LaunchOptions&) {
    // The language is set ahead of every other step, so whatever launch builds afterwards finds it
    // in place.
    forceLocalization();
    // The cards and the mini-player show clock times as soon as the first
    // answers are in.
    base::DateFormatter::readAhead("HH:mm");
    FontManager::loadAllFontsInBundle();
    // The channel list refreshes only while the application is active.
    ChannelListManager::setApplicationActiveCheck(
        [] { return ui::Application::shared()->applicationState() == ui::ApplicationState::Active; });
    net::Reachability::shared()->start();
    // Its first use installs its own reachability handler.
    ConnectionManager::shared();
    auto weak = weakSelf();
    // The listener is in place before the last played item is asked for, so connection changes
    // from then on reach testConnection.
    connectionListener_ = ConnectionManager::listen([weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->testConnection(notification);
    });
    ChromecastPlayer::shared()->startChromecast();
    // extendBackgroundRunningTime takes any other value for a task it already holds, and would
    // then start none.
    stayAliveBackgroundTask_ = ui::kBackgroundTaskInvalid;
    PlayerContainer::shared()->setRestartPlayTarget(0.0f);
    PlayerContainer::shared()->getLastPlayedAndStartPlaying(false);
    connectionEstablished_ = false;
    YoxAppearanceHelper::applyAppearance();
    app.beginReceivingRemoteControlEvents();
    setupAudioSession();
    CrashReportManager::shared()->setupCrashReporting();
    showStartupLog();
    CommonTracker::shared()->setupTrackers();
    CommonTracker::shared()->trackDidFinishLaunching();
    if (ui::Accessibility::isVoiceOverRunning())
        CommonTracker::shared()->trackEventWithCategory(TrackerCategories::APP(), TrackerActions::VOICE_OVER());
    window_ = ui::Window::makeWithScreenBounds();
    window_->setRootViewController(RootViewController::shared());
    window_->makeKeyAndVisible();
    return true;
}

void AppDelegatePhone::forceLocalization() { Language::setLanguage(RuntimeSettings::isYox() ? "nb" : "da"); }

// The tablet delegate calls this too. Both results are dropped, so a session that cannot be
// activated does not stop the launch.
void AppDelegatePhone::setupAudioSession() {
    auto& session = media::AudioSession::sharedInstance();
    (void)session->setCategory(media::AudioSession::CategoryPlayback);
    (void)session->setActive(true);
}

// Remote-control play and pause switch the session here before they reach the container. The
// results are dropped, so the command goes on even when the session refuses the change.
void AppDelegatePhone::setAudioSessionAndBufferActive(bool active) {
    auto& session = media::AudioSession::sharedInstance();
    (void)session->setActive(active);
    (void)session->setPreferredIOBufferDuration(active ? kActiveIOBufferDuration : 0.0);
    log(std::string("Setting audio session and buffer ") + (active ? "active" : "inactive"));
}

void AppDelegatePhone::showStartupLog() {
    static const char* const yoxArt[] = {
        "  __  __              ____           _ _       ",
        "  \\ \\/ /___  __ __   |  _ \\ __ _  __| (_) ___  ",
        "   \\  // _ \\ \\ \\ /   | |_) / _` |/ _` | |/ _ \\ ",
        "   /_/ \\___/ /_\\_\\   |_| \\_\\__,_|\\__,_|_|\\___/ ",
    };
    static const char* const kaloArt[] = {
        "  _  __     _          ____           _ _       ",
        " | |/ /__ _| | ___    |  _ \\ __ _  __| (_) ___  ",
        " | ' // _` | |/ _ \\   | |_) / _` |/ _` | |/ _ \\ ",
        " |_|\\_\\__,_|_|\\___/   |_| \\_\\__,_|\\__,_|_|\\___/ ",
    };
    // Both pictures must have the same number of lines, now four. With unequal sizes the
    // conditional would yield a plain pointer instead of an array, and the range loop would not
    // compile.
    for (const char* line : RuntimeSettings::isYox() ? yoxArt : kaloArt) log(line);
    auto bundle = base::Bundle::main();
    log("Version " + bundle->objectForInfoDictionaryKey("CFBundleShortVersionString").stringValue() + " build " +
        bundle->objectForInfoDictionaryKey("CFBundleVersion").stringValue());
    log(kHyphens);
    log(kHyphens);
    log("Compiled with app store configuration");
    log(std::string("Using fonts for ") + (RuntimeSettings::isYox() ? "Norway" : "Denmark"));
    log(kHyphens);
    log(kHyphens);
}

// ---- Life cycle

void AppDelegatePhone::willResignActive(ui::Application&) {
    PlayerContainer::shared()->playerController()->setPlayerRestartedWithOffset(false);
    CommonTracker::shared()->trackWillResignActive();
}

void AppDelegatePhone::didEnterBackground(ui::Application&) {
    // Paired with resumeUpdates in willEnterForeground; without that call the pause would last on
    // after the return.
    ChannelListManager::shared()->pauseUpdates();
    CommonTracker::shared()->trackDidEnterBackground();
}

void AppDelegatePhone::willEnterForeground(ui::Application&) {
    RecommendedProgramsManager::fetchRecommendedPrograms();
    PlugsManager::fetchPlugs();
    ChannelListManager::shared()->resumeUpdates();
    auto& container = PlayerContainer::shared();
    container->TNSStreamLoggingStartupHelper();
    container->setupMediaAnalyticsFromBackground();

    // The engine believes it plays while the system player stands. While a
    // cast device is connected that is the receiver playing, and forcing
    // the rate would start the phone under it, so it is left alone then.
    auto& facade = PlayerInterface::shared();
    auto& player = container->playerController()->AVPlayer();
    if (player && player->rate() == 0.0f && facade->isPlaying() && !facade->isConnectedToCastDevice()) {
        player->setRate(kForegroundRate);
        log("    -------------- applicationWillEnterForeground FORCED RATE TO 1");
    }

    CommonTracker::shared()->trackWillEnterForeground();
    if (ui::Accessibility::isVoiceOverRunning())
        CommonTracker::shared()->trackEventWithCategory(TrackerCategories::APP(), TrackerActions::VOICE_OVER());

    const double paused = container->timeAssetHasSpentPaused();
    const float limit = RuntimeSettings::defaultLiveBufferDuration() + kLongPauseSlack;
    // A longer pause closes the fullscreen player and, for a channel, requests the current channel
    // again. A pause of exactly the limit changes nothing, and a program loses only its fullscreen
    // player.
    if (paused > static_cast<double>(limit)) {
        closeFullscreenPlayerIfOpen();
        if (container->isPlayingChannel()) {
            // The flag is set before the request, so that an answer which
            // arrives within the call loads the channel silent as well.
            container->setStartPlaying(false);
            container->playChannel(PlayerInterface::shared()->currentChannel(), 0);
        }
    }
}

// iOS also calls this at launch and after a short interruption, when willEnterForeground does not
// run, so work needed at each activation belongs here.
void AppDelegatePhone::didBecomeActive(ui::Application&) {
    auto& connection = ConnectionManager::shared();
    connection->update();
    RootViewController::shared()->syncViewPositions();
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::APP(), TrackerActions::USER_HAS_INTERNET(),
                                                    connection->currentConnectionEqualOrBetter(2) ? "true" : "false");
}

void AppDelegatePhone::willTerminate(ui::Application&) { CommonTracker::shared()->trackWillTerminate(); }

void AppDelegatePhone::remoteControlReceivedWithEvent(const ui::Event& event) {
    if (event.type != ui::EventType::RemoteControl) return;
    auto& container = PlayerContainer::shared();
    auto play = [&] {
        setAudioSessionAndBufferActive(true);
        container->play();
    };
    auto pause = [&] {
        setAudioSessionAndBufferActive(false);
        container->pause();
    };
    // The toggle asks the player facade whether it is playing and then takes the same path as the
    // separate commands, audio session included. The skip commands leave the session as it is, and
    // other subtypes are ignored.
    switch (event.subtype) {
        case ui::EventSubtype::RemoteControlPlay: play(); break;
        case ui::EventSubtype::RemoteControlPause: pause(); break;
        case ui::EventSubtype::RemoteControlTogglePlayPause:
            if (PlayerInterface::shared()->isPlaying()) pause();
            else play();
            break;
        case ui::EventSubtype::RemoteControlNextTrack: container->skipForward(); break;
        case ui::EventSubtype::RemoteControlPreviousTrack: container->skipBack(); break;
        default: break;
    }
}

// Does nothing when no fullscreen player is open, so callers need not check first. The order
// matters: the presented view is hidden before the exit is prepared, so neither that step nor the
// unanimated dismissal shows it.
void AppDelegatePhone::closeFullscreenPlayerIfOpen() {
    auto& root = RootViewController::shared();
    if (!root->isFullscreenPlayerOpen()) return;
    if (auto presented = root->presentedViewController()) presented->view()->setHidden(true);
    root->prepareForFullExitFullScreen();
    root->dismissViewControllerAnimated(false);
}

// ---- Connection updates

void AppDelegatePhone::testConnection(const base::Notification& notification) {
    // An error leaves the policy memory untouched, so the next good notification is still compared
    // with the last known class and address.
    if (ConnectionManager::isError(notification.userInfo)) {
        auto error = ConnectionManager::error(notification.userInfo);
        log("Error: " + (error ? error->description() : std::string()));
        return;
    }
    auto& connection = ConnectionManager::shared();
    auto& memory = policyMemory();
    const std::string address = connection->getIPAddress(true);
    const long connectionClass = static_cast<long>(ConnectionManager::data(notification.userInfo).integerValue());

    bool newAddress = false;
    // An address counts as new only when it differs from the remembered one, is a real address and
    // comes with a usable connection. Losing the network therefore does not erase the old address,
    // and coming back with it is logged as the same IP.
    if (address != memory.lastAddress && address != kNoAddress && connection->currentConnectionEqualOrBetter(1)) {
        memory.lastAddress = address;
        newAddress = true;
    }
    // Asked for before the class check, so that a repeated report also starts the task when none
    // is held. With a task already held this returns at once; in the foreground the task is begun
    // and ended within the call.
    extendBackgroundRunningTime();
    // The rest runs only when the class changes. The stay-alive timer polls again and again, and
    // without this check each repeated report would go through the restart policy.
    if (connectionClass == memory.lastConnection) return;
    memory.lastConnection = connectionClass;

    auto& container = PlayerContainer::shared();
    auto& controller = container->playerController();
    // Position of the playhead on the channel's own time scale. With 600 seconds since the asset
    // start, a start index of 1000 and 30 seconds behind live, it is 600 + 1000 - 30 = 1570.
    const float head = static_cast<float>(PlayerInterface::shared()->timeSinceAssetStart() +
                                          container->channelStartIndex() - container->intervalBehindLive());
    playTarget_ = container->restartPlayTarget();
    // The target never lies behind the playhead: with the head at 1570, a stored target of 1500 is
    // raised to 1570, while one of 2000 stays. Only playTarget_ changes; the container keeps its
    // own value, which the buffer sum further down reads.
    if (playTarget_ <= head) {
        playTarget_ = head;
        if (connectionEstablished_) extendBackgroundRunningTime();
    }
    log(format("  Play target: %0.f, duration %0.f, offset %0.f", static_cast<double>(playTarget_),
               controller->availableLiveDuration(), container->fullscreenPlayerOffset()));

    const char* kind = nullptr;
    switch (connectionClass) {
        case ConnectionManager::None:
            memory.bufferAtLoss = static_cast<float>(controller->availableLiveDuration());
            log(format("No connection - Buffer size = %.0f", static_cast<double>(memory.bufferAtLoss)));
            break;
        case ConnectionManager::Cellular2G: kind = "Edge"; break;
        case ConnectionManager::Cellular3G: kind = "3G"; break;
        case ConnectionManager::Cellular4G: kind = "4G"; break;
        case ConnectionManager::WiFi: kind = "Wifi"; break;
        default: log("Connection is unknown"); break;
    }
    // A lost or unknown connection leaves kind null, so the player's range is refreshed only when
    // a known network is there.
    if (kind) {
        log(std::string("Connection is ") + kind + " with IP: " + memory.lastAddress);
        restartWithConnection(playTarget_);
    }

    if (connection->currentConnectionEqualOrBetter(1)) {
        if (newAddress) {
            log("Connection has NEW IP");
            // Stays true until the next launch, even when the connection is lost again.
            connectionEstablished_ = true;
        } else {
            log("Connection has SAME IP");
        }
    }
    log(" ");

    const auto& lastMove = container->lastUpdateStartRangeDate();
    // The interval runs from now back to the last move of the range, so it is negative: a move 90
    // seconds ago gives -90. A missing date gives 0 and is treated like a move that has just
    // happened.
    const double since = lastMove ? lastMove->timeIntervalSince(base::Date::now()) : 0.0;
    // A program has no live range to fall behind, so only a time error matters here: its player
    // data is cleared and no restart is planned.
    if (!container->isPlayingChannel()) {
        if (container->playerItemTimeError()) {
            container->clearPlayerData();
            closeFullscreenPlayerIfOpen();
        }
        return;
    }
    const float s = static_cast<float>(since);
    if (container->playerItemTimeError()) {
        closeFullscreenPlayerIfOpen();
        // With a stream error the age of the range decides. Beyond kLostRangeSeconds the player
        // data is cleared and the listener has to start again; at the limit or below it the
        // channel is restarted.
        if (s < -kLostRangeSeconds) {
            log(format("Time since last update : %0.f", static_cast<double>(-s)));
            log("Restart with play no longer required - too long without network - restart with paused player");
            container->clearPlayerData();
            return;
        }
        log("Restart with play required");
        auto weak = weakSelf();
        // The restart waits for kRestartDelay, and restartChannel then checks the connection and
        // the error once more, since both may have changed by that time.
        base::RunLoop::main().after(kRestartDelay, [weak] {
            if (auto self = weak.lock()) self->restartChannel();
        });
        return;
    }
    if (s >= -kLostRangeSeconds) {
        log("Restart not required - no stream error, buffer has data");
        return;
    }
    // What is left of the live duration after the distance between the container's target and the
    // playhead is taken off. With 120 available, the head at 1570 and the target at 1500, 120 - 70
    // = 50 remain, and that is compared with kLeastBuffer.
    const double remaining =
        controller->availableLiveDuration() - (static_cast<double>(head) - container->restartPlayTarget());
    if (remaining >= kLeastBuffer) {
        log("Restart not required - no stream error, buffer has data");
        return;
    }
    // Estimates when the audio held at the loss ran out. With a last move 90 seconds ago, a buffer
    // of 60 gives -30, so it ended 30 seconds ago; a buffer of 200 gives 110 still to play.
    const float t = s + memory.bufferAtLoss;
    // The audio ran out at least kLostRangeSeconds ago. There is no stream error, so the player is
    // paused and its data is kept, unlike the cleared case above.
    if (t <= -kLostRangeSeconds) {
        log(format("Time since last update : %0.f", static_cast<double>(-s)));
        log("Restart not required - too long without data - player paused");
        closeFullscreenPlayerIfOpen();
        PlayerInterface::shared()->pause();
        return;
    }
    log(format("Time since last update  : %0.f", static_cast<double>(-s)));
    if (t > 0)
        log(format("Time left in buffer     : %0.f", static_cast<double>(t)));
    else
        log(format("Time since buffer ended : %0.f", static_cast<double>(-t)));
    log("Restart not required - buffer has data or ended recently - will continue soon");
}

// Loads nothing anew: it refreshes the range start and keeps the player awake. A start index of
// zero or less ends it before either step.
void AppDelegatePhone::restartWithConnection(float) {
    auto& container = PlayerContainer::shared();
    if (container->channelStartIndex() <= 0) return;
    container->playerController()->updateRangeStart();
    container->playerController()->stayAwake();
}

void AppDelegatePhone::restartChannel() {
    auto& container = PlayerContainer::shared();
    // Runs after a delay, so it tests again. If the network has gone once more, nothing is reset
    // and the error stays set, which lets a later connection change plan another restart.
    if (!ConnectionManager::shared()->currentConnectionEqualOrBetter(1) || !container->playerItemTimeError()) {
        log("Waiting for network bouncing");
        return;
    }
    log("Requesting restart");
    container->setFullscreenPlayerOffset(0.0);
    // Clearing the error also makes a second delayed call stop at the test above, so two
    // connection changes close together ask for one restart unless the error is set anew in
    // between.
    container->setPlayerItemTimeError(false);
    container->setPlayerItemStallError(false);
    container->setRestartInProgress(true);
    std::weak_ptr<PlayerContainer> weak = container;
    // The container restarts in a later turn of the main run loop, after the flags above are all
    // set. It is held weakly, so the queued call does not keep it alive.
    base::RunLoop::main().post([weak] {
        if (auto c = weak.lock()) c->restartChannel();
    });
}

// ---- The stay-alive task

void AppDelegatePhone::extendBackgroundRunningTime() {
    // One task at a time: a second one would overwrite the stored identifier, and the first could
    // no longer be ended. iOS requires an end for each task that is begun.
    if (stayAliveBackgroundTask_ != ui::kBackgroundTaskInvalid) return;
    auto weak = weakSelf();
    stayAliveBackgroundTask_ = application().beginBackgroundTask([weak] {
        if (auto self = weak.lock()) self->stayAliveExpired();
    });
    startStayAliveLoop();
}

void AppDelegatePhone::startStayAliveLoop() {
    // Each start and each end of the loop raises the generation. A tick carries the number it was
    // started with, so one left over from an earlier loop recognises itself as outdated.
    const std::uint64_t generation = ++stayAliveGeneration_;
    if (stayAliveTimer_) stayAliveTimer_->invalidate();
    stayAliveTimer_.reset();
    log("Stay-alive background task started");
    // In the foreground no extra running time is needed, so the task just begun is given back and
    // no timer is made.
    if (!inBackground()) {
        endStayAliveTask();
        return;
    }
    auto weak = weakSelf();
    stayAliveTimer_ = base::Timer::repeating(kStayAliveTick, weak, [weak, generation] {
        if (auto self = weak.lock()) self->stayAliveTick(generation);
    });
}

void AppDelegatePhone::stayAliveTick(std::uint64_t generation) {
    if (generation != stayAliveGeneration_) return;
    PlayerContainer::shared()->playerController()->updateRangeStart();
    ConnectionManager::shared()->update();
    // update may run connection handlers before it returns, and these could end or replace the
    // loop. The generation is therefore compared again, so that an outdated tick does not end a
    // newer task.
    if (generation == stayAliveGeneration_ && !inBackground()) endStayAliveTask();
}

// The identifier is cleared before the task is ended, so a second call finds the invalid value and
// does not end the same task twice. Raising the generation silences a tick that is already on its
// way.
void AppDelegatePhone::endStayAliveTask() {
    ++stayAliveGeneration_;
    if (stayAliveTimer_) stayAliveTimer_->invalidate();
    stayAliveTimer_.reset();
    const auto task = stayAliveBackgroundTask_;
    stayAliveBackgroundTask_ = ui::kBackgroundTaskInvalid;
    if (task != ui::kBackgroundTaskInvalid) application().endBackgroundTask(task);
}

// Trades the expiring task for a new one. The stored identifier must be cleared first, or
// extendBackgroundRunningTime would return without starting anything. The old task is ended last,
// so that the new one is requested while the old is still held.
void AppDelegatePhone::stayAliveExpired() {
    log("  ==  Stay-alive background task expired by iOS  ==");
    const auto noted = stayAliveBackgroundTask_;
    stayAliveBackgroundTask_ = ui::kBackgroundTaskInvalid;
    extendBackgroundRunningTime();
    if (noted != ui::kBackgroundTaskInvalid) application().endBackgroundTask(noted);
}

// ---- Links

bool AppDelegatePhone::isValidLinkId(const std::string& id) {
    if (id.empty()) return false;
    for (unsigned char c : id)
        if (!(std::isalnum(c) || c == '-' || c == '_')) return false;
    return true;
}

// The result tells only whether the scheme belongs to the app. A link with an unknown host or a
// bad id still returns true and leads to the front page.
std::optional<bool> AppDelegatePhone::openURL(ui::Application&, const std::string& url, const std::string&) {
    if (DeepLink::parse(url).scheme != kLinkScheme) return false;
    dispatchLink(url);
    return true;
}

void AppDelegatePhone::dispatchLink(const std::string& url) {
    const DeepLink link = DeepLink::parse(url);
    const std::string& host = link.host;
    // Only the first path component is used as the id; later ones are ignored. The fragment counts
    // for the play host alone, so play with the path "abc" and the fragment "t=1h2m" calls
    // playProgram with "abc" and "t=1h2m".
    const std::optional<std::string> id =
        link.pathComponents.empty() ? std::nullopt : std::optional<std::string>(link.pathComponents.front());
    const bool hostTakesId = host == "infopage" || host == "programpage" || host == "play" || host == "live";
    // An id outside the strict pattern never reaches a request.
    if (!hostTakesId || !id || !isValidLinkId(*id)) {
        showFrontpage();
        return;
    }
    if (host == "infopage") showInfoPage(*id);
    else if (host == "programpage") showProgramPage(*id);
    else if (host == "play") playProgram(*id, link.fragment);
    else playChannel(*id);
}

// Reaches the front page by closing the fullscreen player, so it changes nothing when none is
// open. It is also the fallback for links that cannot be resolved.
void AppDelegatePhone::showFrontpage() { closeFullscreenPlayerIfOpen(); }

// Shared request path of the three program links, which differ in the member function that takes
// the answer. That function must cope with an error notification, since errors arrive the same
// way.
void AppDelegatePhone::fetchProgram(const std::string& programId,
                                    void (AppDelegatePhone::*answer)(const base::Notification&)) {
    auto weak = weakSelf();
    SingleProgramManager::fetchProgramId(programId, shared_from_this(), [weak, answer](const base::Notification& n) {
        if (auto self = weak.lock()) ((*self).*answer)(n);
    });
}

// The fullscreen player closes before the request is sent, so it is gone even when the fetch
// fails.
void AppDelegatePhone::showInfoPage(const std::string& programId) {
    closeFullscreenPlayerIfOpen();
    fetchProgram(programId, &AppDelegatePhone::gotProgramForInfo);
}

void AppDelegatePhone::showProgramPage(const std::string& programId) {
    closeFullscreenPlayerIfOpen();
    fetchProgram(programId, &AppDelegatePhone::gotProgramForProgramPage);
}

// Unlike the page links this leaves the fullscreen player open, because gotProgramForPlay may only
// have to seek in what is playing. The fragment is stored before the request, so the answer finds
// it even if it comes within the call.
void AppDelegatePhone::playProgram(const std::string& programId, const std::optional<std::string>& fromTimeOffset) {
    deepLinkInfo_ = fromTimeOffset;
    fetchProgram(programId, &AppDelegatePhone::gotProgramForPlay);
}

namespace {
// Turns an error notification into null, so the three answer methods need a single test for
// failure.
std::shared_ptr<ProgramDO> programOf(const base::Notification& notification) {
    if (SingleProgramManager::isError(notification.userInfo)) return nullptr;
    return SingleProgramManager::data(notification.userInfo).objectAs<ProgramDO>();
}
}  // namespace

void AppDelegatePhone::gotProgramForInfo(const base::Notification& notification) {
    auto program = programOf(notification);
    if (!program) {
        showFrontpage();
        return;
    }
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::ALL_PROGRAMS(), TrackerActions::CATEGORY_SELECT(),
                                                    program->programId());
    auto details = ProgramDetailsViewController::initWithProgram(program, nullptr, [] {
        RootViewController::shared()->dismissViewControllerAnimated(false);
    });
    // Interaction with the root view is switched on once the presentation is complete.
    RootViewController::shared()->presentViewController(details, false, [] {
        RootViewController::shared()->view()->setUserInteractionEnabled(true);
    });
}

// The program serves only to find its series: the page pushed is the series page. Without a
// navigation controller nothing is pushed.
void AppDelegatePhone::gotProgramForProgramPage(const base::Notification& notification) {
    auto program = programOf(notification);
    if (!program) {
        showFrontpage();
        return;
    }
    if (auto& nav = RootViewController::shared()->navigationController())
        nav->pushViewController(SeriesPageViewController::initWithSeriesId(program->seriesId().value_or("")), true);
}

void AppDelegatePhone::gotProgramForPlay(const base::Notification& notification) {
    const auto fragment = deepLinkInfo_;
    auto program = programOf(notification);
    if (!program || !program->programId()) {
        showFrontpage();
        return;
    }
    const float offset = fragment ? parseDuration(fragment) : 0.0f;
    auto& container = PlayerContainer::shared();
    // A positive offset into the program already playing is a plain seek, which avoids loading it
    // again and leaves the fullscreen player as it is. An offset of 0 does not seek; it goes
    // through playProgramById even for the same program.
    if (offset > 0 && container->isPlayingProgramId(program->programId())) {
        PlayerInterface::shared()->seekToLocation(offset);
        return;
    }
    closeFullscreenPlayerIfOpen();
    container->playProgramById(*program->programId(), offset, false);
}

// Rewrites a link's time fragment in the capitals of an ISO 8601 duration before the helper reads
// it: "t=1h2m3s" becomes "T1H2M3S". No fragment gives 0, which callers take as no offset.
float AppDelegatePhone::parseDuration(const std::optional<std::string>& fragment) {
    if (!fragment) return 0;
    std::string text;
    for (std::size_t i = 0; i < fragment->size(); ++i) {
        if (fragment->compare(i, 2, "t=") == 0) {
            text += 'T';
            // Steps over the equals sign, so that "t=" leaves just the one letter T.
            ++i;
        } else {
            text += (*fragment)[i];
        }
    }
    for (char& c : text) {
        if (c == 'h') c = 'H';
        else if (c == 'm') c = 'M';
        else if (c == 's') c = 'S';
    }
    return ISO8601DurationHelper::parseISO8601Duration(text);
}

// Three cases: a channel in the latest list is played, a filled list without it leads to the front
// page, and with no list yet the link waits. The id is kept in deepLinkInfo_ for the waiting case,
// and a newer link replaces it.
void AppDelegatePhone::playChannel(const std::string& channelId) {
    deepLinkInfo_ = channelId;
    auto& list = ChannelListManager::shared();
    if (list->getChannelFromLatestDataWithChannelId(channelId)) {
        playFoundChannel(channelId);
        return;
    }
    if (list->latestData().isArray() && list->latestData().size() > 0) {
        showFrontpage();
        return;
    }
    // The channel list has not come yet: the link waits for its first answer.
    auto weak = weakSelf();
    channelListListener_ = list->listen([weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->channelListReceived(notification);
    });
}

void AppDelegatePhone::channelListReceived(const base::Notification&) {
    // Dropped first, so the link is served by one list answer; a later refresh of the list must
    // not open the channel again.
    channelListListener_.reset();
    if (!deepLinkInfo_) return;
    if (ChannelListManager::shared()->getChannelFromLatestDataWithChannelId(*deepLinkInfo_))
        playFoundChannel(*deepLinkInfo_);
    else
        showFrontpage();
}

// The callers have already found the channel in the latest list. The root controller is prepared
// for the fullscreen player first, and playback is requested only after kPlayChannelDelay.
void AppDelegatePhone::playFoundChannel(const std::string& channelId) {
    closeFullscreenPlayerIfOpen();
    RootViewController::shared()->prepareForFullScreenWithChannelId(channelId);
    auto channel = ChannelListManager::shared()->getChannelFromLatestDataWithChannelId(channelId);
    auto weak = weakSelf();
    base::RunLoop::main().after(kPlayChannelDelay, [weak, channel] {
        if (!weak.lock()) return;
        const auto& container = PlayerContainer::shared();
        // Worked out before playChannel is called, because that call may change which channel is
        // loaded and how far it is behind live. All of it must hold: same channel, exactly at the
        // live edge and no cast device connected.
        const bool loadedAtLiveEdge = channel && container->isPlayingChannelId(channel->channelId()) &&
                                      container->intervalBehindLive() == 0.0 &&
                                      !PlayerInterface::shared()->isConnectedToCastDevice();
        PlayerInterface::shared()->playChannel(channel);
        // The channel stood at the live edge already, so nothing loads and
        // nothing would come over the cover: its player opens there.
        if (loadedAtLiveEdge) container->openFullscreenPlayerOnSelection();
    });
}

// ---- Search-index items and shortcuts

bool AppDelegatePhone::continueUserActivity(ui::Application&, const ui::UserActivity& activity) {
    if (activity.activityType != ui::UserActivity::kSearchableItemActionType) return true;
    const std::string identifier = activity.userInfo[ui::UserActivity::kSearchableItemActivityIdentifier].stringValue();
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto colon = identifier.find(':', start);
        // Without a further colon the count is larger than the rest of the string, and substr
        // stops at its end, so the last part is complete.
        parts.push_back(identifier.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    // An item without a channel id names nothing to open.
    if (parts.front().empty()) return true;
    RootViewController::shared()->openChannelWithId(parts.front(), parts.back() == "isDistrict");
    return true;
}

void AppDelegatePhone::performActionForShortcutItem(ui::Application&, const ui::ApplicationShortcutItem& item,
                                                    std::function<void(bool)> completion) {
    // Once the root controller is ready to show: at once when it is.
    auto weak = weakSelf();
    // Shared by all calls of the subscription, so the shortcut runs once even if readiness is
    // reported again. Disposing of the subscription inside the callback would not do, since a
    // value delivered during subscribe arrives before the member is assigned.
    auto done = std::make_shared<bool>(false);
    // A shortcut still waiting for readiness is dropped in favour of the new one.
    readyForDisplaySubscription_.dispose();
    readyForDisplaySubscription_ = RootViewController::shared()->readyForDisplayProperty().values().subscribe(
        [weak, done, type = item.type](bool ready) {
            if (!ready || *done) return;
            *done = true;
            if (auto self = weak.lock()) self->runShortcut(type);
        });
    // Reports success as soon as the shortcut is accepted, whether or not it has run yet.
    if (completion) completion(true);
}

// A type that matches neither item does nothing.
void AppDelegatePhone::runShortcut(const std::string& type) {
    if (type == RootViewController::kShortcutItemSearch)
        RootViewController::shared()->search();
    else if (type == RootViewController::kShortcutItemLatest)
        RootViewController::shared()->playLastPlayedDirectChannel();
}

}  // namespace radio
