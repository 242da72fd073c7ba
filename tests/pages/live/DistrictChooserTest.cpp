/*
 * Runs the district chooser from presentation to closing and checks what a choice stores, reports
 * and does to playback. present() builds it as the channel list would, from the live districts,
 * the main channel and the stored choice. A tap on a row marks it bold at once, and 0.4 s later
 * the chooser closes and runs the callback, which counts in changes and marks a district as
 * selected. The close button runs the same callback without making a new choice. Since the stored
 * choice is read when the chooser is built, tests that need a certain one set it before present().
 */
#include "pages/live/DistrictChannelButtonView.h"
#include "pages/live/SelectDistrictChannelViewController.h"

#include "core/RuntimeSettings.h"
#include "services/HistoryManager.h"

#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

#include "pages/live/LiveScreenFixture.h"

namespace radio {
namespace {

class DistrictChooserTest : public test::LiveScreenFixture {
protected:
    // The live district channels of the list, in its order, as the channel
    // list offers them.
    std::vector<std::shared_ptr<EpgDO>> districts() {
        // The order of the list is kept, so an index into this result is also the index of the
        // chooser's row. It is built anew at each call.
        std::vector<std::shared_ptr<EpgDO>> out;
        for (const auto& e : channelList())
            if (e->channel()->isDistrictChannel().value_or(false) && e->channel()->isLive().value_or(false))
                out.push_back(e);
        return out;
    }
    std::shared_ptr<ChannelDO> mainChannel() {
        // Takes the first channel that says it has districts, and gives null when there is none.
        for (const auto& e : channelList())
            if (e->channel()->hasDistrictChannels().value_or(false)) return e->channel();
        return nullptr;
    }
    // Presents a chooser for the main channel as the channel list does.
    std::shared_ptr<SelectDistrictChannelViewController> present(std::optional<std::string> imageURL = std::nullopt,
                                                                 std::shared_ptr<ChannelDO> parent = nullptr) {
        // The parent falls back to the main channel when none is given. The callback reaches into
        // the fixture, so the chooser must not run it after the test has ended.
        chooser = SelectDistrictChannelViewController::initWithChannelList(
            districts(), parent ? parent : mainChannel(), HistoryManager::getMyDistrictChannel(),
            [this] {
                ++changes;
                RuntimeSettings::setHasSelectedDistrict(true);
            },
            imageURL);
        chooser->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
        RootViewController::shared()->presentViewController(chooser, true);
        settle();
        return chooser;
    }
    // Gives the names of all selected rows, so comparing with a list of one name proves both which
    // row is bold and that no other is.
    std::vector<std::string> boldRows() const {
        std::vector<std::string> out;
        for (const auto& row : chooser->buttonViews())
            if (row->isSelected()) out.push_back(row->boldLabel()->text());
        return out;
    }
    static std::vector<std::string> analyticsScreens() {
        std::vector<std::string> out;
        // Without a tracker the result is empty; a screen view without a name is kept as an empty
        // string so that it still counts as a hit.
        if (auto tracker = analytics::WebAnalytics::shared()->defaultTracker())
            for (const auto& hit : tracker->sentHits())
                if (hit.type == analytics::Hit::Type::ScreenView) out.push_back(hit.screenName.value_or(""));
        return out;
    }
    // Compares with the fixture's own chooser, so another controller on screen, such as the
    // player, does not count.
    bool presented() const { return RootViewController::shared()->presentedViewController() == chooser; }

    std::shared_ptr<SelectDistrictChannelViewController> chooser;
    int changes = 0;
};

TEST_F(DistrictChooserTest, OffersTheDistrictsWithTheCurrentChoiceBoldAndOneBoldRowAfterATap) {
    present();
    ASSERT_EQ(districts().size(), 4u);
    const std::string first = *districts()[0]->channel()->title();
    const std::string other = *districts()[1]->channel()->title();
    ASSERT_EQ(chooser->buttonViews().size(), 4u);
    // This test has stored no choice of its own at this point, and the chooser opens with the
    // first district bold.
    EXPECT_EQ(boldRows(), std::vector<std::string>{first});
    // The list: a 20-point margin, the rows, a 122-point margin.
    auto list = chooser->scrollView();
    EXPECT_EQ(chooser->buttonViews().front()->frame().y(), 20);
    // With rows 50 points high this would be 20 + 200 + 122 = 342.
    EXPECT_EQ(list->contentSize().height, 20 + 4 * chooser->buttonViews().front()->frame().height() + 122);
    EXPECT_EQ(list->contentSize().width, list->frame().width());
    // Each row reads as the district's name through its button, its labels hidden.
    EXPECT_EQ(chooser->buttonViews()[1]->button()->accessibilityLabel(), other);
    EXPECT_TRUE(chooser->buttonViews()[1]->label()->accessibilityElementsHidden());

    ASSERT_TRUE(test::tap(other));
    EXPECT_EQ(boldRows(), std::vector<std::string>{other});
    // The row is already bold but the callback has not run: the change waits for the close. 0.39 s
    // is just short of the 0.4 s delay, and the 0.02 s after it goes just past.
    EXPECT_EQ(changes, 0);
    advance(0.39);
    EXPECT_EQ(changes, 0) << "the chooser closes 0.4 s after the choice";
    advance(0.02);
    EXPECT_EQ(changes, 1);
    settle();
    EXPECT_FALSE(presented());
    EXPECT_TRUE(RuntimeSettings::hasSelectedDistrict());
    EXPECT_EQ(HistoryManager::getMyDistrictChannel(), districts()[1]->channel()->channelId());
    // Exactly one selection event with the chosen channel's id, and one view of the District
    // screen for the whole visit.
    EXPECT_EQ(count(events(), "District/Select-local/" + *districts()[1]->channel()->channelId()), 1u);
    EXPECT_EQ(count(analyticsScreens(), "District"), 1u);

    // The choice outlives the process.
    const auto chosen = districts()[1]->channel()->channelId();
    chooser.reset();
    simulateRestart();
    EXPECT_EQ(HistoryManager::getMyDistrictChannel(), chosen);
    EXPECT_TRUE(RuntimeSettings::hasSelectedDistrict());
}

TEST_F(DistrictChooserTest, TapsAfterTheFirstChoiceAreIgnored) {
    present();
    ASSERT_TRUE(test::tap(*districts()[2]->channel()->title()));
    advance(0.1);
    // Called directly, 0.1 s into the 0.4 s wait, to make a second choice while the first is still
    // pending. Neither this nor the close button may change the choice or run the callback again.
    chooser->pressedItemAtIndex(3);  // a second finger before the close
    test::tap("Lukk");               // and the close button
    settle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(HistoryManager::getMyDistrictChannel(), districts()[2]->channel()->channelId());
    EXPECT_EQ(boldRows(), std::vector<std::string>{*districts()[2]->channel()->title()});
    std::size_t selections = 0;
    // rfind with position 0 matches only at the start of the string, so this adds one for each
    // selection event, whatever its channel.
    for (const auto& e : events()) selections += e.rfind("District/Select-local/", 0) == 0;
    EXPECT_EQ(selections, 1u);
    EXPECT_FALSE(presented());
}

TEST_F(DistrictChooserTest, TheCloseButtonAloneMarksTheDistrictChosenAndKeepsTheChoice) {
    // Set before present(), which hands the stored choice to the chooser. The last row is used so
    // that the result differs from the first row being bold.
    HistoryManager::setMyDistrictChannel(*districts()[3]->channel()->channelId());
    present();
    EXPECT_EQ(boldRows(), std::vector<std::string>{*districts()[3]->channel()->title()});
    ASSERT_TRUE(tapOn("Lukk"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(presented());
    EXPECT_TRUE(RuntimeSettings::hasSelectedDistrict());
    EXPECT_EQ(HistoryManager::getMyDistrictChannel(), districts()[3]->channel()->channelId());
    // Closing keeps the stored district and still counts as having selected one, but no selection
    // event is sent.
    EXPECT_EQ(count(events(), "District/Select-local/" + *districts()[3]->channel()->channelId()), 0u);
}

// Whether a choice moves playback, by what plays when it is made.
TEST_F(DistrictChooserTest, AChoiceSwitchesPlaybackOnlyWhenThePreviousDistrictPlays) {
    struct Case {
        const char* what;
        int playingIndex;  // of districts(); -1 another channel; -2 nothing
        bool switches;
    };
    // The order matters. "Nothing plays" runs before any case has loaded a channel, and the paused
    // case, -3, relies on the player being prepared at the end of the case with index 2, just
    // before it.
    for (const Case c : {Case{"nothing plays", -2, false}, Case{"the previous district plays", 0, true},
                         Case{"another channel plays", -1, false},
                         Case{"a district other than the chosen plays", 2, false},
                         Case{"the previous district is loaded but paused", -3, false}}) {
        SCOPED_TRACE(c.what);
        // Every case starts from the first district as the previous choice and later chooses the
        // second, so only playing the first may lead to a switch.
        HistoryManager::setMyDistrictChannel(*districts()[0]->channel()->channelId());
        std::string playing;
        if (c.playingIndex >= 0) playing = *districts()[std::size_t(c.playingIndex)]->channel()->channelId();
        if (c.playingIndex == -1) playing = RuntimeSettings::isYox() ? "yox2" : "kalo1";
        if (!playing.empty()) {
            container->setStartPlaying(true);
            container->playChannel(channel(playing));
            ASSERT_TRUE(waitForAnswer(playing));
            ASSERT_TRUE(waitForItem(service->url("/live/" + playing + "/master.m3u8")));
            advance(1.1);
            // The case means nothing unless the channel is really playing when the choice is made.
            ASSERT_TRUE(facade->isPlaying());
            // The full-screen player that opened goes, as its close button would.
            RootViewController::shared()->dismissViewControllerAnimated(false);
            RootViewController::shared()->prepareForFullExitFullScreen();
            settle();
        }
        // The first district was loaded and paused by the case before, so nothing is started here.
        if (c.playingIndex == -3) {
            ASSERT_FALSE(facade->isPlaying());
        }
        // For the cases that start nothing: what the player holds now, possibly no channel, must
        // still be there after the choice.
        const auto before = facade->currentChannel() ? facade->currentChannel()->channelId() : std::nullopt;
        present();
        const auto& chosen = districts()[1]->channel();
        ASSERT_TRUE(test::tap(*chosen->title()));
        settle();
        const auto& current = facade->currentChannel();
        if (c.switches) {
            ASSERT_TRUE(current);
            EXPECT_EQ(current->channelId(), chosen->channelId());
        } else {
            // When the case started a channel, that one must still be current: with district 2
            // playing, choosing district 1 leaves 2 in the player. Otherwise the channel noted
            // before the choice must remain.
            EXPECT_EQ(current ? current->channelId() : std::nullopt, playing.empty() ? before : playing);
        }
        // The choice is stored in every case, whether or not playback moves.
        EXPECT_EQ(HistoryManager::getMyDistrictChannel(), chosen->channelId());
        // Stops what this case started, so the next one does not begin with a channel still
        // playing.
        if (!playing.empty()) container->pause();
        settle();
        if (c.playingIndex == 2) {
            // Loaded and paused: the previous district stands in the player for the last case.
            HistoryManager::setMyDistrictChannel(*districts()[0]->channel()->channelId());
            // Loaded without starting, then paused once the service has answered. The player view
            // is dismissed as well, so the next chooser can be presented.
            container->setStartPlaying(false);
            container->playChannel(districts()[0]->channel());
            ASSERT_TRUE(waitForAnswer(*districts()[0]->channel()->channelId()));
            settle();
            container->pause();
            RootViewController::shared()->dismissViewControllerAnimated(false);
            RootViewController::shared()->prepareForFullExitFullScreen();
            settle();
        }
    }
}

TEST_F(DistrictChooserTest, ChoosingTheDistrictAlreadyChosenStoresItAgainAndCloses) {
    present();
    ASSERT_TRUE(test::tap(*districts()[0]->channel()->title()));
    settle();
    // Tapping the bold row is treated as a full choice: the callback runs and the event is sent,
    // unlike closing with the button.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(presented());
    EXPECT_EQ(count(events(), "District/Select-local/" + *districts()[0]->channel()->channelId()), 1u);
}

TEST_F(DistrictChooserTest, WithVoiceOverTheListIs387PointsHigh) {
    // Must be on before the chooser is presented, since its layout depends on it. The setting is
    // shared by the whole process, so it is turned off again below; the check between is an
    // EXPECT, which lets the test go on to that line even when it fails.
    ui::Accessibility::setVoiceOverRunning(true);
    present();
    EXPECT_EQ(chooser->scrollView()->frame().height(), 387);
    ui::Accessibility::setVoiceOverRunning(false);
}

TEST_F(DistrictChooserTest, ThePictureFadesInWhenItArrivesAndAFailureLeavesItTransparent) {
    present(service->url("/images/nothing-here.png"));
    // Runs the full half second, long enough for the missing picture's answer to come back before
    // its view is found still transparent. The tint keeps its 0.8 either way.
    runUntil([&] { return false; }, 0.5);
    settle();
    EXPECT_EQ(chooser->imageView()->alpha(), 0);
    EXPECT_EQ(chooser->tintView()->alpha(), 0.8);
    // The first chooser has to go before the next is presented, because present() puts its new
    // chooser in the same field.
    tapOn("Lukk");

    present(service->url("/images/series/" + std::string("morgenstund") + "/600.png"));
    // The image is set before the fade has ended, so settle() follows before the alpha is read as
    // 1.
    ASSERT_TRUE(runUntil([&] { return chooser->imageView()->image() != nullptr; }));
    settle();
    EXPECT_EQ(chooser->imageView()->alpha(), 1.0);
}

TEST_F(DistrictChooserTest, AnEmptyOfferShowsOnlyTheMarginsAndTheCloseButtonStillCloses) {
    // Built here and not through present(), which always offers the live districts. This callback
    // only counts and does not mark a district as selected.
    chooser = SelectDistrictChannelViewController::initWithChannelList({}, mainChannel(), "", [this] { ++changes; },
                                                                       std::nullopt);
    RootViewController::shared()->presentViewController(chooser, true);
    settle();
    EXPECT_TRUE(chooser->buttonViews().empty());
    // The 20-point and 122-point margins alone, with no rows between them.
    EXPECT_EQ(chooser->scrollView()->contentSize().height, 142);
    ASSERT_TRUE(tapOn("Lukk"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(presented());
}

}  // namespace
}  // namespace radio
