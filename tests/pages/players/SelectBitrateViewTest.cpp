/*
 * Drives the sound-quality rows of the settings screen by taps and checks what follows: the check
 * marks, the stored setting, the notification, the analytics events and the restart of what is
 * playing. A tap stores the row's number under kStreamQualityKey and posts
 * kBitrateChangeNotification, which a row observes for as long as it lives. Most cases take the
 * rows from the real settings screen through openRows(); the last one builds a row alone, so that
 * nothing else owns it.
 */
#include "pages/players/SelectBitrateView.h"

#include "shell/SettingsViewController.h"
#include "uikit/YoxLabel.h"

#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"

#include "core/ChannelDO.h"

#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/NotificationCenter.h"
#include "base/Shared.h"
#include "base/UserDefaults.h"
#include "shell/ScreenTest.h"
#include "support/TableRows.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

#include <fstream>

namespace radio {
namespace {

class SelectBitrateViewTest : public test::ScreenTest {
protected:
    // The three rows as the settings screen shows them.
    std::vector<std::shared_ptr<SelectBitrateView>> openRows() {
        // The screen is kept in the fixture so that it outlives this call. The rows come in the
        // order of the scroll view's subviews, which the cases take as qualities 0, 1 and 2.
        screen_ = show(ui::ViewController::make<SettingsViewController>());
        std::vector<std::shared_ptr<SelectBitrateView>> out;
        for (const auto& v : screen_->scrollView()->subviews())
            if (auto row = std::dynamic_pointer_cast<SelectBitrateView>(v)) out.push_back(row);
        return out;
    }
    // Gives one character for each row, x for marked and - for unmarked, so one comparison also
    // catches a second mark or a missing one.
    static std::string marks(const std::vector<std::shared_ptr<SelectBitrateView>>& rows) {
        std::string out;
        for (const auto& row : rows) out += row->checkMark()->isHidden() ? "-" : "x";
        return out;
    }

    std::shared_ptr<SettingsViewController> screen_;
};

TEST_F(SelectBitrateViewTest, TheStoredQualityIsTheMarkedRow) {
    struct Case {
        std::optional<long long> stored;
        std::string marks;
    };
    // With nothing stored the first row is marked, just as for a stored 0, while 3 matches no row
    // and marks none. The case without a value stands first, before any other has written the key.
    test::forEachRow(std::vector<Case>{{std::nullopt, "x--"}, {0, "x--"}, {1, "-x-"}, {2, "--x"}, {3, "---"}}, [&](const Case& c) {
        if (c.stored) base::UserDefaults::standard()->setInteger(*c.stored, SettingsViewController::kStreamQualityKey);
        auto rows = openRows();
        // Ends the case on a wrong number of rows, before the loop could read past the three
        // characters of c.marks.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(marks(rows), c.marks);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool chosen = c.marks[i] == 'x';
            const std::string title = rows[i]->title()->text();
            EXPECT_EQ(rows[i]->qualityButton()->accessibilityLabel(),
                      chosen ? title + ", valgt lydkvalitet" : "Velg lydkvalitet " + title);
        }
    });
}

TEST_F(SelectBitrateViewTest, ChoosingStoresNotifiesAndRecordsOnlyAChange) {
    auto rows = openRows();
    int notices = 0;
    auto token = base::NotificationCenter::defaultCenter()->observe(SelectBitrateView::kBitrateChangeNotification,
                                                                   [&](const base::Notification& n) {
                                                                       EXPECT_EQ(n.object, nullptr);
                                                                       ++notices;
                                                                   });
    auto& defaults = base::UserDefaults::standard();

    // Nothing is stored yet and quality 0 already holds, so old and new are equal: the tap writes
    // the 0 and posts the notice but leaves no event.
    ASSERT_TRUE(tap(*rows[0]->qualityButton()));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(defaults->objectForKey(SettingsViewController::kStreamQualityKey), base::Value(0)) << "stored all the same";
    EXPECT_EQ(events(), std::vector<std::string>{}) << "no change, no event";

    ASSERT_TRUE(tap(*rows[2]->qualityButton()));
    EXPECT_EQ(marks(rows), "--x");
    ASSERT_TRUE(tap(*rows[1]->qualityButton()));
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(marks(rows), "-x-") << "every row follows";
    EXPECT_EQ(SettingsViewController::selectedStreamQuality(), 1);
    // The label is the old quality and the new one. Three taps gave three notices but only two
    // events, 0 to 2 and 2 to 1.
    EXPECT_EQ(events(), (std::vector<std::string>{"Settings/Change-bitrate/0:2", "Settings/Change-bitrate/2:1"}));
}

TEST_F(SelectBitrateViewTest, AChoiceRestartsWhatPlaysWithoutOpeningThePlayer) {
    // Nothing answers the restarted requests here.
    base::LaunchSettings::set("contentPort", "1");
    // The shared objects are reset after the port is changed, so that what is built from here on
    // starts from the new setting. Analytics is then set up again before the first event is
    // expected.
    base::Shared::resetAll();
    CommonTracker::shared()->setupAnalytics();
    auto rows = openRows();
    auto& container = PlayerContainer::shared();
    ASSERT_TRUE(tap(*rows[2]->qualityButton()));
    EXPECT_EQ(events(), std::vector<std::string>{"Settings/Change-bitrate/0:2"}) << "nothing plays: nothing restarts";

    // A programme plays on the local player, 754 s in, with no stored duration.
    const std::string path = base::FileSystem::join(home(), "programme.m3u8");
    // One segment of 3600 s and an end tag make this a finished recording rather than a live
    // stream, long enough to hold the position 754 s.
    std::ofstream(path) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3600\n#EXT-X-MEDIA-SEQUENCE:0\n"
                           "#EXTINF:3600,\nseg0.mp3\n#EXT-X-ENDLIST\n";
    const auto& controller = container->playerController();
    // The item may be replaced after setURL has returned, so the old one is kept and the wait ends
    // when another has taken its place.
    auto before = controller->currentPlayerItem();
    controller->setURL(*net::URL::fileURLWithPath(path), 0, true, {}, true, {});
    ASSERT_TRUE(runUntil([&] { return controller->currentPlayerItem() != before; }, 10));
    advance(2);
    ASSERT_TRUE(PlayerInterface::shared()->isPlaying());
    // The id is given to the container by hand, as the file was handed straight to the controller;
    // it is the label of the events looked for below.
    container->setCurrentProgramId(std::string("p1"));
    controller->seekToLocation(754);
    advance(0.1);
    controller->updateRangeStart();
    ASSERT_TRUE(tap(*rows[1]->qualityButton()));
    // The events are searched rather than compared as a whole, because the list still holds those
    // recorded earlier in this case.
    auto all = events();
    EXPECT_NE(std::find(all.begin(), all.end(), "Play/Resumed/p1"), all.end()) << "from where it played";
    EXPECT_NE(std::find(all.begin(), all.end(), "ODM-start-time/From-time/p1"), all.end());
    EXPECT_TRUE(container->refuseToOpenFullScreen()) << "its answer will not open the player";
    // Left true, the flag would let the same check at the end of the channel part pass without the
    // tap having set it.
    container->setRefuseToOpenFullScreen(false);  // no answer came to take it

    // A channel, 120 s behind the live edge.
    container->setCurrentProgramId(std::nullopt);
    container->setCurrentChannel(ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox1"}}));
    container->setFullscreenPlayerOffset(-120);
    ASSERT_TRUE(PlayerInterface::shared()->isPlaying());
    ASSERT_TRUE(tap(*rows[0]->qualityButton()));
    all = events();
    EXPECT_NE(std::find(all.begin(), all.end(), "Live-start-time/Live-buffer/yox1"), all.end());
    EXPECT_EQ(container->fullscreenPlayerOffset(), -120) << "from the same place";
    EXPECT_TRUE(container->refuseToOpenFullScreen()) << "the local player's readiness will not open the player";
    EXPECT_FALSE(RootViewController::shared()->presentedViewController());
}

TEST_F(SelectBitrateViewTest, ARowIsDimmedWhileItIsPressed) {
    auto rows = openRows();
    auto& row = *rows[1];
    for (bool liftInside : {true, false}) {
        SCOPED_TRACE(liftInside ? "lifted on the row" : "lifted beside it");
        // Converting to nullptr gives the row's box in window coordinates, the ones the touch is
        // made in.
        const gfx::Rect box = row.convertRect(row.bounds(), nullptr);
        auto touch = ui::TouchDriver::down(window(), box.center());
        EXPECT_EQ(row.background()->alpha(), SelectBitrateView::kPressedAlpha);
        EXPECT_EQ(row.checkMark()->alpha(), SelectBitrateView::kPressedAlpha);
        // 120 points below the row's edge is well outside it, so the press ends without a choice;
        // the dimming has to end that way too.
        if (!liftInside) ui::TouchDriver::move(touch, {box.center().x, box.maxY() + 120}, 0.1);
        ui::TouchDriver::up(touch, 0.2);
        EXPECT_EQ(row.background()->alpha(), 1.0);
        EXPECT_EQ(row.checkMark()->alpha(), 1.0);
    }
}

TEST_F(SelectBitrateViewTest, ARowEndsWithItsLastOwner) {
    auto& center = *base::NotificationCenter::defaultCenter();
    const auto before = center.observerCount(SelectBitrateView::kBitrateChangeNotification);
    // 7 is none of the three qualities. The row gets an empty title but still observes the notice
    // like the others.
    auto row = SelectBitrateView::viewWithQuality(7);
    EXPECT_EQ(center.observerCount(SelectBitrateView::kBitrateChangeNotification), before + 1);
    EXPECT_EQ(row->title()->text(), "") << "no quality of that number";
    // The check mark is drawn in the rows' blue wherever it covers.
    const auto& mark = row->checkMark()->image();
    ASSERT_NE(mark, nullptr);
    int covered = 0;
    // Only fully opaque pixels are compared, as partly covered ones have another alpha. The count
    // makes sure that an empty picture does not pass without a single comparison.
    for (const auto& p : mark->pixels())
        if (p.a == 255) {
            ++covered;
            EXPECT_EQ(p, (gfx::Pixel{0x02, 0x73, 0xF9, 255}));
        }
    EXPECT_GT(covered, 0);
    EXPECT_TRUE(row->bottomLine()->isHidden());
    // The same row is returned, so the call can be chained where a row is built; its effect is to
    // show the bottom line.
    EXPECT_EQ(row->decoratedAsLastElement(), row);
    EXPECT_FALSE(row->bottomLine()->isHidden());
    std::weak_ptr<SelectBitrateView> weak = row;
    row.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(center.observerCount(SelectBitrateView::kBitrateChangeNotification), before);
    // With the row gone, a post must not reach anything it left behind; returning normally is the
    // whole check.
    center.post(SelectBitrateView::kBitrateChangeNotification);
}

}  // namespace
}  // namespace radio
