#pragma once

#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"
#include "shell/AppDelegatePhone.h"
#include "shell/RootViewController.h"

#include "core/ChannelDO.h"
#include "services/BaseManager.h"
#include "services/ConnectionManager.h"

#include "analytics/WebAnalytics.h"
#include "base/NotificationCenter.h"
#include "base/SystemConsole.h"
#include "media/PlayerItem.h"
#include "media/URLAsset.h"
#include "ui/Application.h"

#include "support/LocalContentService.h"

#include "base/UserDefaults.h"

#include <algorithm>
#include <string>
#include <vector>

namespace radio::test {

// The application launched with the phone delegate against the content
// service, as the process entry does, on the virtual clock.
class AppDelegateFixture : public LocalContentServiceTest {
protected:
    void SetUp() override {
        LocalContentServiceTest::SetUp();
        // Not the very first start: the front page's channel list leaves the
        // player to the cases.
        base::UserDefaults::standard()->setObject(base::Value(1LL), "HAS_INITIALIZED_CHANNEL_FIRST_STARTUP");
    }
    void TearDown() override {
        delegate.reset();
        LocalContentServiceTest::TearDown();
    }

    void launchPhone(const ui::LaunchOptions& options = {}) {
        delegate = std::make_shared<AppDelegatePhone>();
        app().launch(delegate, options);
        advance(0.5);
    }
    static ui::Application& app() { return *ui::Application::shared(); }

    static std::shared_ptr<ChannelDO> channel(const std::string& id, const std::string& title = "Kanal") {
        return ChannelDO::createFromDictionary(base::Dictionary{{"id", id}, {"title", title}});
    }
    // Plays a channel of the content service until the local player plays.
    bool playChannel(const std::string& id) {
        PlayerInterface::shared()->playChannel(channel(id));
        const std::string url = service->url("/live/" + id + "/master.m3u8");
        if (!runUntil([&] {
                const auto& item = PlayerContainer::shared()->playerController()->currentPlayerItem();
                return item && item->asset()->url() == url;
            })) {
            const auto& item = PlayerContainer::shared()->playerController()->currentPlayerItem();
            ADD_FAILURE() << "no item for " << url << ": " << (item ? item->asset()->url() : std::string("none"));
            return false;
        }
        advance(1.1);
        return PlayerContainer::shared()->playerController()->isPlaying();
    }

    static std::size_t logLines(const std::string& fragment) {
        std::size_t n = 0;
        for (const auto& line : base::SystemConsole::tail()) n += line.find(fragment) != std::string::npos;
        return n;
    }
    // Where the first line holding the fragment stands in the log; the
    // log's length when none does.
    static std::size_t logIndex(const std::string& fragment) {
        const auto tail = base::SystemConsole::tail();
        for (std::size_t i = 0; i < tail.size(); ++i)
            if (tail[i].find(fragment) != std::string::npos) return i;
        return tail.size();
    }
    static std::size_t observers(const std::string& name) {
        return base::NotificationCenter::defaultCenter()->observerCount(name);
    }
    // The analytics events sent, "category/action/label".
    static std::vector<std::string> events() {
        std::vector<std::string> out;
        auto tracker = analytics::WebAnalytics::shared()->defaultTracker();
        if (!tracker) return out;
        for (const auto& h : tracker->sentHits())
            if (h.type == analytics::Hit::Type::Event) out.push_back(h.category + "/" + h.action + "/" + h.label.value_or("-"));
        return out;
    }
    static std::size_t count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    std::shared_ptr<AppDelegatePhone> delegate;
};

}  // namespace radio::test
