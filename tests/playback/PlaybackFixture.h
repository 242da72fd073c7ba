#pragma once

#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"
#include "shell/RootViewController.h"

#include "core/ChannelDO.h"
#include "core/MediaElementDO.h"
#include "services/BaseManager.h"
#include "services/MediaElementsManager.h"

#include "analytics/WebAnalytics.h"
#include "cast/CastContext.h"
#include "cast/CastSimulation.h"
#include "cast/UIMediaController.h"
#include "media/Player.h"
#include "media/PlayerItem.h"
#include "media/URLAsset.h"
#include "base/UserDefaults.h"
#include "ui/Window.h"

#include "base/NotificationCenter.h"
#include "base/SystemConsole.h"

#include "support/LocalContentService.h"

#include <string>
#include <vector>

namespace radio::test {

// The playback engine on the content service: the shared container, facade
// and cast sender with the cast sender in local mode (as the launch leaves
// it), the root controller on a window, analytics set up to see the events,
// and the two player notifications and the currently-playing signal counted.
class PlaybackFixture : public LocalContentServiceTest {
protected:
    void SetUp() override {
        LocalContentServiceTest::SetUp();
        CommonTracker::shared()->setupAnalytics();
        // Not the very first start: the front page's channel list leaves the
        // player to the cases.
        base::UserDefaults::standard()->setObject(base::Value(1LL), "HAS_INITIALIZED_CHANNEL_FIRST_STARTUP");
        beforeRootLoads();
        window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(RootViewController::shared());
        window->makeKeyAndVisible();
        container = PlayerContainer::shared();
        facade = PlayerInterface::shared();
        cast = ChromecastPlayer::shared();
        cast->setPlaybackMode(1);
        auto& center = base::NotificationCenter::defaultCenter();
        playPauseObserver = center->observe(RadioPlayerController::kPlayPauseNotification,
                                            [this](const base::Notification&) { ++playPauses; });
        bufferingObserver = center->observe(PlayerContainer::kBufferingNotification,
                                            [this](const base::Notification& n) {
                                                EXPECT_FALSE(n.object);
                                                EXPECT_TRUE(n.userInfo.isAbsent());
                                                ++bufferings;
                                            });
        signalSubscription = facade->signalForCurrentlyPlayingChanged().subscribeNext([this](rx::Unit) { ++changes; });
    }

    // Runs before the root controller's view loads (and registers with the
    // cast context, when there is one).
    virtual void beforeRootLoads() {}

    void TearDown() override {
        signalSubscription.dispose();
        playPauseObserver.reset();
        bufferingObserver.reset();
        container.reset();
        facade.reset();
        cast.reset();
        window.reset();
        LocalContentServiceTest::TearDown();
    }

    static std::shared_ptr<ChannelDO> channel(const std::string& id, const std::string& title = "Kanal") {
        return ChannelDO::createFromDictionary(base::Dictionary{{"id", id}, {"title", title}});
    }
    std::shared_ptr<MediaElementDO> element(const std::string& id) {
        auto fetched = endpoint("/mediaelement/" + id);
        return MediaElementDO::createFromDictionary(fetched.json);
    }
    static constexpr const char* kProgramme = "SAMT202612011130";

    const std::shared_ptr<RadioPlayerController>& controller() const { return container->playerController(); }
    bool localPlays() const { return controller()->isPlaying(); }
    // Waits until the local player has an item of its own for the URL.
    bool waitForItem(const std::string& url) {
        return runUntil([&] {
            const auto& item = controller()->currentPlayerItem();
            return item && item->asset()->url() == url;
        });
    }
    // Whether a one-shot request for the element's id waits for its answer.
    static bool requestPending(const std::string& id) {
        return base::NotificationCenter::defaultCenter()->observerCount(
                   BaseManager::uniqueKeyFrom(MediaElementsManager::tokenForProgramId(id))) > 0;
    }
    bool waitForAnswer(const std::string& id) {
        return runUntil([&] { return !requestPending(id); });
    }

    // The analytics events sent, "category/action/label[/value]".
    static std::vector<std::string> events() {
        std::vector<std::string> out;
        auto tracker = analytics::WebAnalytics::shared()->defaultTracker();
        if (!tracker) return out;
        for (const auto& h : tracker->sentHits()) {
            if (h.type != analytics::Hit::Type::Event) continue;
            std::string line = h.category + "/" + h.action + "/" + h.label.value_or("-");
            if (h.value) {
                char value[32];
                std::snprintf(value, sizeof value, "%.10g", *h.value);
                line += std::string("/") + value;
            }
            out.push_back(line);
        }
        return out;
    }
    static std::size_t count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    static std::optional<std::string> dimension(long long index) {
        return analytics::WebAnalytics::shared()->defaultTracker()->customDimension(index);
    }
    static std::size_t logLines(const std::string& fragment) {
        std::size_t n = 0;
        for (const auto& line : base::SystemConsole::tail()) n += line.find(fragment) != std::string::npos;
        return n;
    }

    // The full-screen cover stands over the bar until a failure closes it.
    static void coverTheBar() { PlayerContainer::shared()->setAlpha(0); }
    static bool coverClosed() { return PlayerContainer::shared()->alpha() == 1.0; }

    // A cast session with the device "Stue", taken by the cast sender as
    // the root controller does when a session starts.
    void connectCast() {
        cast::CastOptions options;
        options.receiverApplicationID = "5EC1D0A7";
        cast::CastContext::setSharedInstanceWithOptions(options);
        cast->setCastMediaController(cast::UIMediaController::make());
        cast::CastSimulation::addDevice("Stue");
        ASSERT_TRUE(cast::CastSimulation::connect("Stue"));
        advance(cast::CastSimulation::sessionStartDelay());
        cast->setRemotePlayback(true);
        ASSERT_TRUE(facade->isConnectedToCastDevice());
    }
    static std::shared_ptr<cast::Receiver> receiver() { return cast::CastSimulation::sessionReceiver(); }
    // "load <id> <position>", "play", "pause", "seek <position>".
    static std::vector<std::string> receiverCommands() {
        std::vector<std::string> out;
        auto r = receiver();
        if (!r) return out;
        for (const auto& c : r->commands()) {
            std::string line = c.name;
            if (c.contentID) line += " " + *c.contentID;
            if (c.position) {
                char text[32];
                std::snprintf(text, sizeof text, " %g", *c.position);
                line += text;
            }
            out.push_back(line);
        }
        return out;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PlayerContainer> container;
    std::shared_ptr<PlayerInterface> facade;
    std::shared_ptr<ChromecastPlayer> cast;
    int playPauses = 0;
    int bufferings = 0;
    int changes = 0;
    base::ObserverToken playPauseObserver;
    base::ObserverToken bufferingObserver;
    rx::Disposable signalSubscription;
};

}  // namespace radio::test
