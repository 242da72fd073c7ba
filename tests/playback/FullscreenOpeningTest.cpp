/*
 * Puts items into the player container and its facade, then checks which full-screen player is
 * built for them, when an opening is refused or delayed, and what counts as loaded. The tests call
 * an opening or toggle method, let time pass beyond its delay and look at what the root view
 * controller presents. The container, the facade and the root controller keep their state from
 * step to step, so the steps inside a test depend on their order.
 */
#include "playback/PlayerContainer.h"

#include "playback/PlaybackFixture.h"

#include "downloads/OfflineMediaObject.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "playback/PodcastPlaybackObject.h"
#include "uikit/YoxRipple.h"

#include "core/RuntimeSettings.h"

#include "analytics/WebAnalytics.h"
#include "ui/View.h"

namespace radio {
namespace {

class FullscreenOpeningTest : public test::PlaybackFixture {
protected:
    static std::shared_ptr<ui::ViewController> presented() { return RootViewController::shared()->presentedViewController(); }
    // Each match adds 1 to n through the boolean. The tracker's whole list of sent hits is read,
    // so the count grows over a test and is not the number since the last call.
    static std::size_t screenViews(const std::string& name) {
        std::size_t n = 0;
        for (const auto& hit : analytics::WebAnalytics::shared()->defaultTracker()->sentHits())
            n += hit.type == analytics::Hit::Type::ScreenView && hit.screenName == name;
        return n;
    }
    std::shared_ptr<PodcastPlaybackObject> episode() {
        return std::make_shared<PodcastPlaybackObject>("lydlabben_18", service->url("/podcast/audio/lydlabben/lydlabben_18.mp3"),
                                                      "Støy (2)", service->url("/images/podcasts/lydlabben/300.png"));
    }
    // The second that passes after the dismissal lets work it has scheduled run before the test's
    // next step.
    void closePlayer() {
        RootViewController::shared()->dismissViewControllerAnimated(false);
        advance(1.0);
    }
};

TEST_F(FullscreenOpeningTest, TheLoadedItemChoosesThePlayerInItsOrder) {
    container->updatePlayProgress();
    EXPECT_FALSE(container->controllerForCurrentStateWithDelayedDisplay(true)) << "nothing loaded";
    EXPECT_EQ(screenViews("Player"), 0u);

    auto programme = element(kProgramme);
    // The element, a channel, the downloaded item and a podcast are all loaded together, so the
    // result shows which one wins. Each later step takes away the winner and leaves the rest.
    facade->setCurrentMediaElementDO(programme);
    facade->setCurrentChannel(channel("yox2"));
    auto item = std::make_shared<OfflineMediaObject>();
    item->setMediaElement(programme);
    container->setOfflineMediaObject(item);
    container->setPodcast(episode());
    auto chosen = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(
        container->controllerForCurrentStateWithDelayedDisplay(true));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->offlineMediaObject(), item) << "the downloaded item first";
    EXPECT_FALSE(chosen->displayDelayed()) << "always shown at once";

    container->setOfflineMediaObject(nullptr);
    chosen = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(
        container->controllerForCurrentStateWithDelayedDisplay(true));
    // The podcast opens the same controller class as the downloaded item and the element, so the
    // cast alone would not prove the choice; podcast() does.
    ASSERT_TRUE(chosen && chosen->podcast());
    EXPECT_FALSE(chosen->displayDelayed());

    container->setPodcast(nullptr);
    chosen = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(
        container->controllerForCurrentStateWithDelayedDisplay(true));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->mediaElement(), programme);
    EXPECT_TRUE(chosen->displayDelayed()) << "the element's player takes the flag";

    facade->setCurrentMediaElementDO(nullptr);
    container->setCurrentChannel(channel("yox3"));
    auto live = std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(
        container->controllerForCurrentStateWithDelayedDisplay(true));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->channel(), container->currentChannel());
    // One view for each of the four controllers built above: downloaded item, podcast, element and
    // channel. The first call, with nothing loaded, added none.
    EXPECT_EQ(screenViews("Player"), 4u);
}

TEST_F(FullscreenOpeningTest, ARefusalHoldsForOneOpeningOnly) {
    container->updatePlayProgress();
    container->setCurrentChannel(channel("yox2"));
    container->setRefuseToOpenFullScreen(true);
    container->openFullscreenPlayerOnSelection();
    // The wait is needed for the negative check: a player that opened after a short delay would be
    // missed if presented() were read at once.
    advance(0.5);
    EXPECT_FALSE(presented());
    EXPECT_FALSE(container->refuseToOpenFullScreen());
    container->openFullscreenPlayerOnSelection();
    advance(0.5);
    auto live = std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(presented());
    ASSERT_TRUE(live);
    EXPECT_TRUE(container->fullscreenOpening());
    // The cast selects the container's TransitioningDelegate base, so that both sides of the
    // comparison are pointers of one type.
    EXPECT_EQ(live->transitioningDelegate().get(), static_cast<ui::TransitioningDelegate*>(container.get()))
        << "the bar's animators present it";
}

TEST_F(FullscreenOpeningTest, FromTheBarWhileCastingTheEventComesFirstThenThePlayer) {
    connectCast();
    closePlayer();  // the cast sender's introduction
    container->updatePlayProgress();
    container->setCurrentChannel(channel("yox2"));
    container->openFullPlayer();
    // Counted before any time passes, so the event has to come from the call itself. Its name
    // begins with the visible controller's name, which is read here while the player is not yet
    // up.
    EXPECT_EQ(count(events(), RootViewController::shared()->nameOfVisibleViewcontroller() +
                                  "/Chromecast-open-expanded-controls/Enter"),
              1u);
    // The two waits lie on either side of the 0.2 s delay: 0.1 s is too early, 0.1 + 0.2 = 0.3 s
    // is past it.
    advance(0.1);
    EXPECT_FALSE(std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(presented())) << "0.2 s after the cover";
    advance(0.2);
    EXPECT_TRUE(std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(presented()));
}

TEST_F(FullscreenOpeningTest, TheToggleAsksForTheDistrictFirstOnlyWhenPausedOnTheDefaultDistrictChannel) {
    // The chooser appears only while no district has been selected, so a setting left from
    // elsewhere would make the rest meaningless.
    ASSERT_FALSE(RuntimeSettings::hasSelectedDistrict());
    const std::string districtChannel = RuntimeSettings::defaultDistrictChannelID();
    container->updatePlayProgress();
    container->setStartPlaying(true);
    container->playChannel(channel(districtChannel));
    ASSERT_TRUE(waitForAnswer(districtChannel));
    ASSERT_TRUE(waitForItem(service->url("/live/" + districtChannel + "/master.m3u8")));
    advance(1.1);
    ASSERT_TRUE(localPlays());
    closePlayer();
    container->playPause();
    EXPECT_FALSE(localPlays()) << "playing, it pauses without asking";

    // The flag is cleared first, so finding it still false after the toggle shows that the toggle
    // did not ask for playback. The last part repeats the same toggle with only the district
    // setting changed.
    container->setStartPlaying(false);
    container->playPause();
    EXPECT_FALSE(container->startPlaying()) << "paused, the district chooser comes first";
    EXPECT_FALSE(YoxRipple::shared()->superview());
    advance(1.1);
    EXPECT_FALSE(localPlays());

    RuntimeSettings::setHasSelectedDistrict(true);
    container->playPause();
    EXPECT_TRUE(container->startPlaying());
    EXPECT_EQ(YoxRipple::shared()->superview(), container->bg().get()) << "the ripple on the bar's background";
    EXPECT_EQ(YoxRipple::shared()->center().y, container->heightOfPlayer() / 2);
    advance(1.1);
    EXPECT_TRUE(localPlays());
}

TEST_F(FullscreenOpeningTest, WhatIsLoadedIsNotWhetherItSounds) {
    container->updatePlayProgress();
    EXPECT_FALSE(container->isPlayingChannelId("yox2"));
    // Two empty optionals compare equal, yet asking for no programme while none is loaded must
    // answer false.
    EXPECT_FALSE(container->isPlayingProgramId(std::nullopt));
    // Only the id is set and no player is started; that alone makes isPlayingProgram() true.
    container->setCurrentProgramId(std::string("lydlabben_18"));
    EXPECT_TRUE(container->isPlayingProgram());
    EXPECT_TRUE(container->isPlayingProgramId("lydlabben_18"));
    EXPECT_FALSE(container->isPlayingProgramId("lydlabben_17"));
    container->setCurrentChannel(channel("yox2"));
    EXPECT_TRUE(container->isPlayingChannelId("yox2"));
    container->clearPlayerData();
    EXPECT_FALSE(container->isPlayingChannel());
    EXPECT_FALSE(facade->currentChannel()) << "the facade's copies go too";
    EXPECT_FALSE(facade->currentProgramId());
}

}  // namespace
}  // namespace radio
