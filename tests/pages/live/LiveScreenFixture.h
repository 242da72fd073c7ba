#pragma once

#include "playback/PlaybackFixture.h"

#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/OvPropertyMappedObject.h"
#include "services/ChannelListManager.h"
#include "shell/RadioNavigationController.h"

#include "support/Screen.h"

#include <memory>
#include <string>
#include <vector>

namespace radio::test {

// The live screens on the content service: the playback engine and the
// root controller on a window (PlaybackFixture), the bundle's fonts, and
// the channel list as the service gives it.
class LiveScreenFixture : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        registerBundleFonts();
        // As the start-up leaves the container: it has taken the facade.
        container->updatePlayProgress();
        advance(1);
    }

    // The channel list of the service, fetched once.
    std::vector<std::shared_ptr<EpgDO>> channelList() {
        if (list_.empty()) {
            auto& manager = ChannelListManager::shared();
            manager->forceUpdate();
            EXPECT_TRUE(runUntil([&] { return manager->latestData().isArray(); }));
            list_ = OvPropertyMappedObject::recordsOf<EpgDO>(manager->latestData());
        }
        return list_;
    }
    std::shared_ptr<EpgDO> entry(const std::string& channelId) {
        for (const auto& e : channelList())
            if (e->channel() && e->channel()->channelId() == channelId) return e;
        return nullptr;
    }
    static RadioNavigationController& nav() { return *RootViewController::shared()->navigationController(); }
    // What is due runs, and animations and transitions finish.
    void settle() { advance(1.0); }
    bool tapOn(const std::string& what) {
        const bool done = test::tap(what);
        settle();
        return done;
    }

private:
    std::vector<std::shared_ptr<EpgDO>> list_;
};

}  // namespace radio::test
