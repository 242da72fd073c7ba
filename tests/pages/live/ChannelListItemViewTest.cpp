/*
 * Runs single channel cards under a root view, a test clock and recorded analytics. A case builds
 * a guide from a spec, puts the card on screen and reads back its labels, arc, buttons and timers,
 * or taps it and follows the effect into the player, the user defaults, the play history and the
 * programme guide. The open guide is shared between the cards, so the guide cases check who feeds
 * it and that closing it clears the shared state. advance() moves the clock to programme changes
 * and past the 0.3 s play delay; the picture case also waits for a local HTTP server with
 * runUntil().
 */
#include "pages/live/ChannelListItemView.h"

#include "core/ChannelDO.h"
#include "core/EpgEntryDO.h"
#include "core/RuntimeSettings.h"
#include "pages/live/RadioGuideTableViewController.h"
#include "playback/PlayerContainer.h"
#include "services/HistoryManager.h"
#include "services/ImageService.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/YoxRipple.h"

#include "base/Bundle.h"
#include "base/UserDefaults.h"
#include "net/HttpClient.h"
#include "net/ImageDownloader.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include "pages/live/LiveRecords.h"
#include "support/PngBodies.h"
#include "support/TestHttpServer.h"

#include "shell/RootFixture.h"

namespace radio {
namespace {

using test::EntrySpec;
using test::GuideSpec;

class ChannelListItemViewTest : public test::RootFixture {
protected:
    void SetUp() override {
        test::RootFixture::SetUp();
        // The fixture has run a second past 12:00: its entry is on air.
        origin = kStartTime;
    }
    // Local clock hours of the case's day: the case starts at 12:00.
    double at(double hour) const { return origin + (hour - 12) * 3600; }
    // Seconds since 1970 at 12:00 of the case's day, set in SetUp(). at(13.25) gives origin + 1.25
    // * 3600 = origin + 4500, which is 13:15.
    double origin = 0;
    // Being on the window is what starts a card's guide timer. The view tree then holds the card
    // too, so a case that expects it destroyed has to remove it from its superview first.
    std::shared_ptr<ChannelListItemView> show(std::shared_ptr<ChannelListItemView> card) {
        root().view()->addSubview(card);
        return card;
    }
    std::shared_ptr<ChannelListItemView> card(const GuideSpec& spec, std::shared_ptr<EpgDO> district = nullptr,
                                              ChannelListItemView::ChannelListPressed chooser = nullptr) {
        // The update callback counts in the fixture's `updates`, which lets a case tell a tap that
        // went through to playing from one that stopped at the chooser.
        auto made = ChannelListItemView::viewWithEpgItem(test::guide(spec), std::move(chooser),
                                                         [this] { ++updates; }, std::move(district));
        return show(made);
    }
    // Compares the encoded pictures and not the image objects, so two arcs drawn apart still
    // match. Progress is in percent, and a missing image on either side counts as no match.
    static bool arcShows(ChannelListItemView& card, const std::string& channelId, float progress) {
        auto shown = card.arcView()->image();
        auto expected = ArcImageFactory::arcForChannelId(channelId, progress);
        return shown && expected && shown->pngData() == expected->pngData();
    }
    // Three entries of 60 minutes, back to back from 12:00 to 15:00: p1 is on air when a case
    // starts, p2 from 13:00, p3 from 14:00, and nothing after 15:00.
    std::vector<EntrySpec> threeEntries() const {
        return {{"Morgen", at(12), 60, "p1"}, {"Formiddag", at(13), 60, "p2"}, {"Middag", at(14), 60, "p3"}};
    }
    int updates = 0;
};

TEST_F(ChannelListItemViewTest, TheCurrentEntryGivesTitleTimesAndArc) {
    struct Case {
        const char* what;
        std::vector<EntrySpec> entries;
        double advanceTo;  // hour
        const char* title;
        const char* times;
        // Percent of the entry that has passed: 13:15 in an entry from 13:00 to 14:00 gives 25,
        // 13:30 gives 50.
        float progress;
    } cases[] = {
        {"no entries", {}, 13, "", "", 0},
        {"no start at all: no times", {{"Uten tid", 0, 60, "p"}}, 13, "Uten tid", "", 0},
        {"no actual start: the planned one", {{"Planlagt", at(13), 60, "p", "", true}}, 13.25, "Planlagt",
         "13:00 - 14:00", 25},
        {"on air in the middle entry", threeEntries(), 13.5, "Formiddag", "13:00 - 14:00", 50},
        {"overlapping: the later one wins",
         {{"Lang", at(12), 180, "a"}, {"Kort", at(13), 60, "b"}, {"Senere", at(16), 60, "c"}}, 13.5, "Kort",
         "13:00 - 14:00", 50},
        {"a duration of nothing: no share", {{"Null", at(13), 0, "p"}}, 13.5, "Null", "13:00 - 13:00", 0},
        {"none on air: the last one, ended", threeEntries(), 15.5, "Middag", "14:00 - 15:00", 100},
    };
    // The clock only runs forward, so the cases stand in order of their hour (13, 13, 13.25, 13.5
    // three times, 15.5). A new case has to be placed by its hour, or it would run at the later
    // time already reached.
    double hour = 12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The comma keeps both steps under the if. The difference is taken from the clock itself
        // and not from `hour`, because the fixture starts a second past 12:00 and that second
        // would otherwise be carried along.
        if (c.advanceTo > hour) advance(at(c.advanceTo) - now().timeIntervalSince1970()), hour = c.advanceTo;
        // Made after the clock has moved, so the first filling already sees the case's hour.
        auto shown = card({"yox2", "Yox 2", c.entries});
        EXPECT_EQ(shown->title()->text(), c.title);
        EXPECT_EQ(shown->subtitle()->text(), c.times);
        EXPECT_TRUE(arcShows(*shown, "yox2", c.progress));
        // Taken off the window so that the cards of earlier cases do not go on ticking during the
        // later ones.
        shown->removeFromSuperview();
    }
}

TEST_F(ChannelListItemViewTest, TheStatesWithoutAGuide) {
    // The entries are there but the guide is switched off: the title falls back to the channel's
    // name while the times still come from the entry on air. The arc is full, where one second of
    // a 60 minute entry would give about 0.03 percent.
    auto noGuide = card({"yox_klassisk", "Yox Klassisk", threeEntries(), true, false});
    EXPECT_EQ(noGuide->title()->text(), "Yox Klassisk") << "the channel's title";
    EXPECT_EQ(noGuide->subtitle()->text(), "12:00 - 13:00");
    EXPECT_TRUE(arcShows(*noGuide, "yox_klassisk", 100));
    EXPECT_FALSE(noGuide->radioGuideButton()->isHidden());

    auto empty = card({"yox3", "Yox 3", {}});
    EXPECT_TRUE(empty->radioGuideButton()->isHidden()) << "no entries, not one of the fixed channels";
    EXPECT_TRUE(empty->programGuideDivider()->isHidden());
    // Called directly, past the hidden button, so the check is on showRadioGuide() itself: without
    // entries it must leave the shared guide pointer null.
    empty->showRadioGuide();
    EXPECT_EQ(ChannelListItemView::staticRadioVC(), nullptr) << "nothing opens";

    auto fixed = card({"yox_jazz", "Yox Jazz", {}, true, false});
    EXPECT_FALSE(fixed->radioGuideButton()->isHidden()) << "offered without entries";
    EXPECT_EQ(fixed->tintView()->alpha(), 0.3);
}

TEST_F(ChannelListItemViewTest, TheDistrictCardBeforeAndAfterAChoice) {
    auto district = test::guide({"yox1_vestland", "Yox 1 Vestland", {{"Vestlandssending", at(12), 60, "v1"}}, true,
                                 true, true});
    int chooserRuns = 0;
    // The row is yox1 and the district passed beside it is yox1_vestland. The checks below tell
    // which of the two each step uses: programme, event and playback take the district, the play
    // date takes the row.
    auto shown = card({"yox1", "Yox 1", {{"Riks", at(12), 60, "r1"}}, true, true, false, true}, district,
                      [&](ChannelListItemView&) { ++chooserRuns; });
    EXPECT_EQ(shown->districtChannelLabel()->text(), base::Bundle::main()->localizedString("channelistitem.choosedistrict"));
    EXPECT_EQ(shown->districtChannelLabel()->textAlignment(), gfx::TextAlignment::Right);
    EXPECT_FALSE(shown->toggleDistrictButton()->isHidden());
    EXPECT_EQ(shown->title()->text(), "Vestlandssending") << "the programme comes from the district's guide";
    // The label spans the gap between the logo and the toggle, 5 points clear of each, so its
    // width follows from its two neighbours.
    EXPECT_EQ(shown->districtChannelLabel()->frame().x(), shown->logo()->frame().maxX() + 5);
    EXPECT_EQ(shown->districtChannelLabel()->frame().maxX(), shown->districtChannelToggle()->frame().x() - 5);

    // Before a choice the play button opens the chooser, and nothing else happens.
    const auto before = analytics().size();
    shown->pressedButton(shown->playPressbutton().get());
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(analyticsAfter(before).size(), 0u);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(base::UserDefaults::standard()->objectForKey("kLastPlayedChannelKey").isAbsent());

    RuntimeSettings::setHasSelectedDistrict(true);
    // The same data is filled in again after the setting has changed, and the label's text and
    // alignment now follow the choice.
    shown->setupWithData(shown->data());
    EXPECT_EQ(shown->districtChannelLabel()->text(), "Yox 1 Vestland");
    EXPECT_EQ(shown->districtChannelLabel()->textAlignment(), gfx::TextAlignment::Left);

    // After it the district channel plays; the row's own channel gets the play date.
    shown->pressedButton(shown->playPressbutton().get());
    // Still counted from the mark set before the first tap, so the single event also shows that
    // the tap that opened the chooser was not tracked.
    EXPECT_EQ(analyticsAfter(before), (std::vector<std::string>{"Live/Play-click/yox1_vestland"}));
    EXPECT_EQ(HistoryManager::playDateForChannelId("yox1"), now());
    advance(0.31);
    ASSERT_TRUE(PlayerContainer::shared()->currentChannel());
    EXPECT_EQ(PlayerContainer::shared()->currentChannel()->channelId(), "yox1_vestland");
}

TEST_F(ChannelListItemViewTest, APlayTapTracksRemembersAnimatesAndPlaysAfterAThirdOfASecond) {
    // Another channel's name is stored first, so finding Yox 2 below proves that the tap has
    // replaced it.
    base::UserDefaults::standard()->setObject(base::Value("Yox 3"), "kLastPlayedChannelKey");
    auto shown = card({"yox2", "Yox 2", threeEntries()});
    const auto before = analytics().size();
    // What is checked before the next advance() happens within the tap itself; the request to the
    // player is the part that waits.
    shown->pressedButton(shown->playPressbutton().get());
    EXPECT_EQ(analyticsAfter(before), (std::vector<std::string>{"Live/Play-click/yox2"}));
    EXPECT_EQ(base::UserDefaults::standard()->objectForKey("kLastPlayedChannelKey").stringValue(), "Yox 2");
    EXPECT_TRUE(shown->clipsToBounds());
    EXPECT_TRUE(YoxRipple::shared()->isAnimating());
    EXPECT_EQ(YoxRipple::shared()->superview(), shown->contentView().get());
    EXPECT_TRUE(root().fullScreenCover()) << "the cover fades in";
    EXPECT_EQ(updates, 1);
    // 0.29 s and then 0.02 s more lie on either side of the 0.3 s delay, so a request that comes
    // too early fails as surely as one that never comes.
    advance(0.29);
    EXPECT_FALSE(PlayerContainer::shared()->isPlayingChannelId(std::string("yox2")));
    advance(0.02);
    EXPECT_TRUE(PlayerContainer::shared()->isPlayingChannelId(std::string("yox2")));

    // The title gives its own event; a request from code none.
    auto other = card({"yox3", "Yox 3", threeEntries()});
    const auto mark = analytics().size();
    other->pressedButton(other->titlePressButton().get());
    other->playCurrentItem();
    EXPECT_EQ(analyticsAfter(mark), (std::vector<std::string>{"Live/Text-click/yox3"}));

    // A channel without a title plays and leaves the shortcut name alone.
    auto untitled = card({"yox_barn", "", threeEntries()});
    untitled->playCurrentItem();
    // Yox 3 was stored by the requests on the yox3 card, after the first tap had written Yox 2.
    // The untitled channel has no name to put in its place.
    EXPECT_EQ(base::UserDefaults::standard()->objectForKey("kLastPlayedChannelKey").stringValue(), "Yox 3");
    advance(0.31);
    EXPECT_TRUE(PlayerContainer::shared()->isPlayingChannelId(std::string("yox_barn")));
}

TEST_F(ChannelListItemViewTest, AnOpenGuideHearsTheProgrammeOnAirFromItsChannelsCardOnly) {
    auto yox2 = card({"yox2", "Yox 2", threeEntries()});
    // Both cards are on the window and tick side by side. Only the one whose channel matches the
    // shared guide channel id may send its programme, or the guide would flip between p1 and x1.
    auto yox3 = card({"yox3", "Yox 3", {{"Annet", at(12), 60, "x1"}}});
    yox2->showRadioGuide();
    const auto& guide = RadioGuideTableViewController::shared();
    EXPECT_EQ(ChannelListItemView::staticRadioVC(), guide);
    EXPECT_EQ(ChannelListItemView::staticRadioGuideChannelId(), "yox2");
    EXPECT_EQ(guide->programId(), "p1") << "the programme on air, sent as the guide opens";
    EXPECT_EQ(nav().topViewController(), guide);
    advance(1);

    advance(3600);  // 13:00: the second entry is on air
    // No card sends this value, so the p2 read 10 s later must come from a fresh tick and not from
    // one that ran during the hour before.
    guide->updateCurrentProgramId(std::string("stale"));
    advance(10);
    EXPECT_EQ(guide->programId(), "p2") << "fed by the Yox 2 card, not the Yox 3 one";

    // Leaving the guide by any road clears the shared state and stops the feed.
    nav().popViewControllerAnimated(false);
    advance(1);
    EXPECT_EQ(ChannelListItemView::staticRadioVC(), nullptr);
    EXPECT_EQ(ChannelListItemView::staticRadioGuideChannelId(), std::nullopt);
    EXPECT_EQ(yox2->radioVC(), nullptr);
    // This value has to survive 30 s, three times the span in which the feed replaced the stale
    // one above.
    guide->updateCurrentProgramId(std::string("after"));
    advance(30);
    EXPECT_EQ(guide->programId(), "after");
}

TEST_F(ChannelListItemViewTest, AGuideOpenedFromTheListHearsItsCardWhileTheListIsOffScreen) {
    // The card on the front page, as the list shows it: pushing the guide
    // takes the page, and the card with it, off the window.
    auto made = ChannelListItemView::viewWithEpgItem(test::guide({"yox2", "Yox 2", threeEntries()}), nullptr,
                                                     [this] { ++updates; }, nullptr);
    // card() would add it to the root view; here it has to sit in a page of the navigation stack,
    // which the guide then covers.
    stackRoot()->view()->addSubview(made);
    made->showRadioGuide();
    advance(1);
    const auto& guide = RadioGuideTableViewController::shared();
    ASSERT_EQ(nav().topViewController(), guide);
    ASSERT_FALSE(made->window()) << "the list is under the guide";
    EXPECT_EQ(guide->programId(), "p1");

    advance(3600);  // 13:00: the programme on air has changed
    EXPECT_EQ(guide->programId(), "p2") << "the guide no longer marks the finished programme";
    advance(3600);
    EXPECT_EQ(guide->programId(), "p3");

    // Closed: the card off the window feeds nothing and ticks no more.
    nav().popViewControllerAnimated(false);
    // The pop brings the page back, and the card with it. Taking the card out gives the state the
    // next checks need: off the window and with no guide open.
    made->removeFromSuperview();
    advance(1);
    EXPECT_EQ(made->radioGuideUpdateTimer(), nullptr);
    guide->updateCurrentProgramId(std::string("after"));
    advance(30);
    EXPECT_EQ(guide->programId(), "after");
    std::weak_ptr<ChannelListItemView> weak = made;
    // With the card out of the view tree this should be the last reference, so a timer or callback
    // that still held the card would keep `weak` alive.
    made.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(ChannelListItemViewTest, ACardOffItsWindowTicksNoMoreAndADestroyedOneLeavesNoTimer) {
    auto shown = card({"yox2", "Yox 2", threeEntries()});
    ASSERT_TRUE(shown->radioGuideUpdateTimer());
    EXPECT_TRUE(shown->radioGuideUpdateTimer()->isValid());
    shown->removeFromSuperview();
    EXPECT_EQ(shown->radioGuideUpdateTimer(), nullptr);
    advance(30);
    EXPECT_EQ(shown->radioGuideUpdateTimer(), nullptr);
    // Back on the window the card starts a timer again without being filled anew, which a card
    // returning from under another page depends on.
    show(shown);
    EXPECT_TRUE(shown->radioGuideUpdateTimer());

    std::weak_ptr<ChannelListItemView> weak = shown;
    shown->removeFromSuperview();
    shown.reset();
    EXPECT_TRUE(weak.expired()) << "no timer or delayed call holds the card";
    // Runs past the time of several ticks, so a call left behind for the destroyed card would come
    // up here.
    advance(30);
}

}  // namespace
}  // namespace radio

namespace radio {
namespace {

// One opaque colour does for each test picture, since the checks compare image objects and never
// look at the pixels.
std::string pngOf(int w, int h) { return test::pngOf(w, h, gfx::Pixel{200, 100, 50, 255}); }

TEST_F(ChannelListItemViewTest, ThePictureRules) {
    // Pictures are fetched only while the application is active.
    auto inactive = card({"yox2", "Yox 2", {{"Bilde", at(12), 60, "p", "http://127.0.0.1:9/x.png"}}});
    EXPECT_EQ(inactive->lastImageURL(), std::nullopt);
    ui::Application::shared()->becomeActive();
    test::TestHttpServer server;
    server.answer("/a.png", test::TestHttpServer::Answer::text(pngOf(40, 20), "image/png"));
    server.answer("/missing.png", test::TestHttpServer::Answer::withStatus(404));
    auto slow = test::TestHttpServer::Answer::text(pngOf(40, 20), "image/png");
    // The answer stays at the server until releaseHeldAnswers(), which gives the case time to
    // reuse the card between request and answer.
    slow.held = true;
    server.answer("/slow.png", slow);
    // Channel and entry are the same for each path and only the picture's address differs; an
    // empty path gives an entry without an address.
    auto withPicture = [&](const std::string& path) {
        return GuideSpec{"yox2", "Yox 2", {{"Med bilde", at(12), 60, "p", path.empty() ? "" : server.url(path)}}};
    };

    // No address: no request, the backdrop stays.
    auto bare = card(withPicture(""));
    EXPECT_EQ(bare->imageView()->image(), bare->backdropImage());
    EXPECT_EQ(bare->lastImageURL(), std::nullopt);

    // A delivered picture replaces the backdrop; filling the card again with
    // the same entry fetches nothing more.
    auto pictured = card(withPicture("/a.png"));
    EXPECT_EQ(pictured->imageView()->image(), pictured->backdropImage());
    ASSERT_TRUE(runUntil([&] { return pictured->imageView()->image() != pictured->backdropImage(); }));
    advance(0.5);
    EXPECT_TRUE(pictured->imageView()->image());
    pictured->setupWithData(pictured->data());
    advance(0.5);
    EXPECT_EQ(server.requestsFor("/a.png").size(), 1u);

    // A failed download leaves the backdrop, and the next filling tries again.
    auto failing = card(withPicture("/missing.png"));
    // The request count alone is too early, as it goes up when the server is asked. Waiting until
    // no transfer is undelivered makes sure the 404 has reached the client before the backdrop is
    // checked.
    ASSERT_TRUE(runUntil([&] {
        return server.requestsFor("/missing.png").size() == 1 && net::HttpClient::shared()->undeliveredTransferCount() == 0;
    }));
    EXPECT_EQ(failing->imageView()->image(), failing->backdropImage());
    failing->setupWithData(failing->data());
    ASSERT_TRUE(runUntil([&] { return server.requestsFor("/missing.png").size() == 2; }));

    // Reused while its picture still downloads: the late picture never lands.
    auto reused = card(withPicture("/slow.png"));
    // The request must be at the server before the card is reused, or there would be no download
    // under way to arrive late.
    ASSERT_TRUE(runUntil([&] { return server.requestsFor("/slow.png").size() == 1; }));
    reused->prepareForReuse();
    // The new entry has no picture, so anything other than the backdrop at the end could only be
    // the late one.
    reused->setupWithData(test::guide(withPicture("")));
    server.releaseHeldAnswers();
    // Every answer handled and every picture decoded and delivered, then
    // the cross-fade's time.
    const auto& downloader = ImageService::shared()->downloader();
    ASSERT_TRUE(runUntil([&] {
        return net::HttpClient::shared()->undeliveredTransferCount() == 0 && downloader->decodeMemoryInUse() == 0;
    }));
    advance(0.5);
    EXPECT_EQ(reused->imageView()->image(), reused->backdropImage());
}

}  // namespace
}  // namespace radio
