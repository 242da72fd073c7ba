/*
 * Exercises a single history row outside its table: the row goes straight into the root view, gets
 * an online entry or a downloaded item, and the cases check its texts, pictures, progress marks
 * and buttons. A call to prepareForReuse between two setups stands for the table recycling a cell,
 * which is where late pictures, delayed starts and old button actions could reach the wrong item.
 * Played shares go through HistoryManager by programme id, so a case stores the share first and
 * the row picks it up on setup or on updateProgress. Timers, fades and delayed starts follow the
 * test's clock, which must be moved before their result is read.
 */
#include "pages/programs/HistoryFixture.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "services/HistoryManager.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/YoxRipple.h"

#include "base/FileSystem.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

#include "support/TableRows.h"
#include "support/TestHttpServer.h"

namespace radio {
namespace {

class HistoryListItemViewTest : public test::HistoryFixture {
protected:
    // A row on screen, as the list's cell holds it.
    std::shared_ptr<HistoryListItemView> onScreen() {
        auto row = ComponentView::view<HistoryListItemView>();
        row->setFrame({{0, 100}, row->frame().size});
        // The root view now holds the row too, so dropping the returned pointer does not end it; a
        // case that wants it gone must also call removeFromSuperview.
        RootViewController::shared()->view()->addSubview(row);
        return row;
    }
    static void press(const std::shared_ptr<ui::Button>& button) {
        // A failed assertion leaves only this helper, not the calling case, but it keeps a null
        // button from being dereferenced. The event goes straight to the button's actions, so a
        // hidden button can be pressed as well.
        ASSERT_TRUE(button);
        button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    }
    void programmePlays() {
        container->setStartPlaying(true);
        container->playProgramById(kProgramme, 0, false);
        // The waits follow the order of the start: first the service's answer, then the media
        // element made from it, and last the item for that element's address. The address can be
        // read only once the element exists.
        ASSERT_TRUE(waitForAnswer(kProgramme));
        ASSERT_TRUE(runUntil([&] { return facade->currentMediaElementDO() != nullptr; }));
        ASSERT_TRUE(waitForItem(*facade->currentMediaElementDO()->mediaUrl()));
        advance(1.1);
        ASSERT_TRUE(facade->isPlaying());
        // Clears what the start brought on screen, so that a cover seen later in the case must
        // come from the press under test.
        RootViewController::shared()->dismissViewControllerAnimated(false);
        RootViewController::shared()->prepareForFullExitFullScreen();
        settle();
    }
    static bool coverShown() { return RootViewController::shared()->fullScreenCover() != nullptr; }
    static bool shows(const std::shared_ptr<ui::ImageView>& icon, const char* name) {
        // Compares where the pictures came from, not the image objects, and is false for a view
        // without a picture.
        return icon->image() && icon->image()->source() == gfx::Image::named(name)->source();
    }
    static std::string text(const base::Data& bytes) { return std::string(bytes.begin(), bytes.end()); }
    static std::string debugText(const HistoryListItemView& row) { return row.debugLabel()->text(); }
};

TEST_F(HistoryListItemViewTest, AnOnlineRowShowsTheEntryAndReadsItsDateWithTheMonthName) {
    auto row = onScreen();
    row->setupWithData(entry("SAMT202612011130", "Y2 Samtalerommet", "Tirsdag 01.12.2026"));
    EXPECT_EQ(row->title()->text(), "Y2 Samtalerommet");
    EXPECT_EQ(row->subtitle()->text(), "Tirsdag 01.12.2026");
    // The spoken text is the title, a line break and the subtitle. "Y2" is split into "Y 2 " so
    // that letter and digit are read apart, which leaves two spaces before the next word, and
    // 01.12.2026 becomes 01 Desember 2026.
    EXPECT_EQ(row->accessibilityStringOverride(), "Y 2  Samtalerommet\nTirsdag 01 Desember 2026");
    EXPECT_EQ(row->playbutton()->accessibilityLabel(), std::optional<std::string>("Spill Y2 Samtalerommet"));
    EXPECT_TRUE(row->deleteButton()->isHidden());
    EXPECT_FALSE(row->accessoryView()->isHidden());
    EXPECT_TRUE(shows(row->imageView(), HistoryListItemView::kPlaceholderImage)) << "no picture address";
    // The texts reach the accessory; VoiceOver reads the cell, not them.
    EXPECT_EQ(row->title()->frame().maxX(), row->accessoryView()->frame().x());
    EXPECT_EQ(row->subtitle()->frame().width(), row->title()->frame().width());
    EXPECT_EQ(row->fullPanelButton()->frame().maxX(), row->frame().width()) << "the rest of the row opens it";
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{row->title(), row->subtitle(), row->fullPanelButton()}) {
        EXPECT_TRUE(view->accessibilityElementsHidden());
        EXPECT_EQ(view->accessibilityLabel().value_or(""), "");
    }
    EXPECT_EQ(row->currentProgramId(), "SAMT202612011130");

    // A second line that is no date is spoken as nothing.
    row->setupWithData(entry("SAMT202612011130", "Samtalerommet", "Episode 3"));
    // The title and the line break stay, so the string ends in an empty second line.
    EXPECT_EQ(row->accessibilityStringOverride(), "Samtalerommet\n");
}

TEST_F(HistoryListItemViewTest, ADownloadRowShowsItsCoverFromTheFileAndAsksTheNetworkForNothing) {
    test::TestHttpServer pictures;
    const std::string cover = base::FileSystem::join(home(), "EVEN1.jpg");
    // The file must exist before the row is set up with its path. Its width of 16 pixels is what
    // later tells this picture from another one.
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(
        cover, text(gfx::Image::filled(16, 9, gfx::Pixel{200, 30, 30, 255})->jpegData(0.8))));
    auto row = onScreen();
    row->setupWithOfflineData(download("EVEN1", "Eventyrstund", 5, cover));
    EXPECT_EQ(row->title()->text(), "Eventyrstund");
    EXPECT_EQ(row->subtitle()->text(), "Episode 12");
    EXPECT_EQ(row->accessibilityStringOverride(), "Eventyrstund\nEpisode 12");
    EXPECT_FALSE(row->deleteButton()->isHidden());
    EXPECT_EQ(row->deleteButton()->accessibilityLabel(), std::optional<std::string>("Slett Eventyrstund"));
    EXPECT_TRUE(row->accessoryView()->isHidden());
    EXPECT_EQ(row->title()->frame().maxX(), row->deleteButton()->frame().x());
    EXPECT_EQ(row->fullPanelButton()->frame().maxX(), row->deleteButton()->frame().x()) << "beside, not under, it";
    settle();
    ASSERT_TRUE(row->imageView()->image());
    EXPECT_EQ(row->imageView()->image()->pixelWidth(), 16);
    EXPECT_EQ(row->imageView()->alpha(), 1);

    // Without a cover the row shows no picture, not even the placeholder.
    row->prepareForReuse();
    row->setupWithOfflineData(download("EVEN2", "Eventyrstund", 5));
    settle();
    EXPECT_FALSE(row->imageView()->image());
    EXPECT_EQ(pictures.requestCount(), 0u);
}

TEST_F(HistoryListItemViewTest, AReusedRowNeverShowsTheLatePictureOfItsFormerItem) {
    test::TestHttpServer pictures;
    test::TestHttpServer::Answer late = test::TestHttpServer::Answer::text(
        text(gfx::Image::filled(32, 18, gfx::Pixel{0, 200, 0, 255})->pngData()), "image/png");
    // The server takes the request but keeps the answer back until releaseHeldAnswers, so the
    // picture can be made to arrive after the row has changed its item.
    late.held = true;
    pictures.answer("/former.png", late);
    auto row = onScreen();
    row->setupWithData(entry("A", "Den forrige", "Onsdag 02.12.2026", "a", pictures.url("/former.png")));
    // The row may be reused only once the request is under way; otherwise no late answer would
    // exist and the case would prove nothing.
    ASSERT_TRUE(runUntil([&] { return pictures.requestCount() == 1; }));
    row->prepareForReuse();
    row->setupWithData(entry("B", "Den neste"));
    pictures.releaseHeldAnswers();
    // The condition is never true, so this runs for the full 0.5 and gives the released answer
    // time to arrive.
    runUntil([] { return false; }, 0.5);
    settle();
    EXPECT_TRUE(shows(row->imageView(), HistoryListItemView::kPlaceholderImage));

    // A picture that fails fades the view out; the next item shows again.
    pictures.answer("/missing.png", test::TestHttpServer::Answer::withStatus(404));
    row->setupWithData(entry("C", "Uten bilde", "Onsdag 02.12.2026", "c", pictures.url("/missing.png")));
    ASSERT_TRUE(runUntil([&] { return row->imageView()->alpha() == 0; }));
    // There is no prepareForReuse on this step: setup alone has to bring the faded view back to
    // full alpha.
    row->setupWithData(entry("D", "Med plassholder"));
    EXPECT_EQ(row->imageView()->alpha(), 1);
}

TEST_F(HistoryListItemViewTest, TheDarkeningLayerMarksItemsHeardToTheEnd) {
    struct Case {
        const char* name;
        float stored;
        double alpha;
        bool fades;
        const char* debug;
    };
    // The rows enclose the limit from both sides: 99 percent still gives the light layer of 0.3,
    // 99.5 gives the dark one of 0.6. A stored 140 is read as 0, not cut to 100, so it counts as
    // not heard.
    const Case cases[] = {
        {"heard to 99.5 %", 99.5f, 0.6, true, "99.50 percent"},
        {"heard to 99 %", 99.0f, 0.3, false, "99.00 percent"},
        {"not heard", 0.0f, 0.3, false, "0.00 percent"},
        {"a stored share above 100 reads as 0", 140.0f, 0.3, false, "0.00 percent"},
    };
    test::forEachRow(cases, [&](const Case& c) {
        // The arguments are the position, the share in percent and the id. Each round overwrites
        // the share of the same id, and does so before setup because setup is what reads it.
        HistoryManager::updatePlayedDuration(60, c.stored, "P1");
        auto row = onScreen();
        row->setupWithData(entry("P1", "Programmet"));
        // The alpha has its final value at once even when the change fades; only the layer's
        // animation keys tell a fade from a jump. The same alpha is checked again after the fade
        // has had time to end.
        EXPECT_EQ(row->darkView()->alpha(), c.alpha);
        EXPECT_EQ(!row->darkView()->layer()->animationKeys().empty(), c.fades);
        EXPECT_EQ(debugText(*row), c.debug);
        EXPECT_TRUE(row->debugLabel()->isHidden());
        // The expected arc is drawn from the share as read back, so for the stored 140 it is the
        // arc for 0.
        EXPECT_EQ(row->arcView()->image()->pngData(),
                  ArcImageFactory::arcWithProgress(HistoryManager::percentPlayedForProgramId("P1"))->pngData());
        settle();
        EXPECT_EQ(row->darkView()->alpha(), c.alpha);
        // Without this the rows of all rounds would pile up at the same place in the root view.
        row->removeFromSuperview();
    });

    // Already dark, it does not fade again; a share read lower lightens it at once.
    HistoryManager::updatePlayedDuration(60, 100, "P2");
    auto row = onScreen();
    row->setupWithData(entry("P2", "Programmet"));
    // Lets the fade begun by setup finish; its animation key would otherwise still be there and
    // look like a second fade.
    settle();
    row->updateProgress();
    EXPECT_TRUE(row->darkView()->layer()->animationKeys().empty());
    HistoryManager::updatePlayedDuration(60, 20, "P2");
    row->updateProgress();
    EXPECT_EQ(row->darkView()->alpha(), 0.3);
}

TEST_F(HistoryListItemViewTest, TheRowReReadsEveryTwoSecondsOnlyWhileItsItemIsCurrent) {
    auto row = onScreen();
    row->setupWithData(entry("P1", "Programmet"));
    EXPECT_FALSE(row->hasPendingProgressTimer()) << "not current: no timer";

    facade->setCurrentProgramId(std::string("P1"));
    // The timer is expected after the row has read its progress with its item current, so
    // updateProgress follows the change of the current id.
    row->updateProgress();
    EXPECT_TRUE(row->hasPendingProgressTimer());
    HistoryManager::updatePlayedDuration(900, 50, "P1");
    // 1.99 stops just short of the two-second read and the next 0.02 passes it, at 2.01 in all.
    // The stored 50 percent must show only after the second step.
    advance(1.99);
    EXPECT_EQ(debugText(*row), "0.00 percent");
    advance(0.02);
    EXPECT_EQ(debugText(*row), "50.00 percent");
    EXPECT_TRUE(row->hasPendingProgressTimer()) << "planned again";

    // Another item current: the next read is the last.
    facade->setCurrentProgramId(std::string("P2"));
    HistoryManager::updatePlayedDuration(1200, 60, "P1");
    // The timer planned earlier still fires once and shows 60 percent, but finds another item
    // current and plans no successor. The 70 stored afterwards therefore stays unread, though the
    // clock then runs for two more intervals.
    advance(2.01);
    EXPECT_EQ(debugText(*row), "60.00 percent");
    EXPECT_FALSE(row->hasPendingProgressTimer());
    HistoryManager::updatePlayedDuration(1500, 70, "P1");
    advance(4);
    EXPECT_EQ(debugText(*row), "60.00 percent");

    // A row that goes ends its timer with it.
    facade->setCurrentProgramId(std::string("P1"));
    row->updateProgress();
    // The row has two owners here, the root view and the local pointer. If the weak pointer
    // expires once both let go, the pending timer does not keep the row alive.
    std::weak_ptr<HistoryListItemView> gone = row;
    row->removeFromSuperview();
    row.reset();
    EXPECT_TRUE(gone.expired());
    // Runs the clock past the moment the timer was due, so a callback into the destroyed row would
    // come to light here.
    advance(2.01);
}

TEST_F(HistoryListItemViewTest, PlayPausesThePlayingProgrammeAtOnce) {
    programmePlays();
    auto row = onScreen();
    row->setupWithData(entry(kProgramme, "Samtalerommet"));
    EXPECT_TRUE(shows(row->playPause(), "icon_pause_.png"));
    // Taken after the programme has started, so a later difference counts only what the press sets
    // off.
    const auto bufferingsBefore = bufferings;
    // The ripple is one shared view that may already sit somewhere, so the case compares its place
    // before and after instead of expecting none.
    const auto rippleWasIn = YoxRipple::shared()->superview();
    press(row->playbutton());
    EXPECT_FALSE(facade->isPlaying()) << "paused without delay";
    EXPECT_FALSE(coverShown());
    EXPECT_EQ(YoxRipple::shared()->superview(), rippleWasIn) << "no ripple";
    advance(1);
    EXPECT_EQ(bufferings, bufferingsBefore) << "nothing started again";
}

TEST_F(HistoryListItemViewTest, PlayStartsTheTappedProgrammeFromItsStoredPositionHalfASecondLater) {
    // The stored position of 200 is what the player's start offset must be further down.
    HistoryManager::updatePlayedDuration(200, 10, kProgramme);
    auto row = onScreen();
    row->setupWithData(entry(kProgramme, "Samtalerommet"));
    EXPECT_TRUE(shows(row->playPause(), "icon_play_.png"));
    const auto bufferingsBefore = bufferings;
    press(row->playbutton());
    EXPECT_TRUE(coverShown());
    // The cover and the ripple answer the tap at once, while the start itself waits; the ripple is
    // centred on the progress arc.
    EXPECT_EQ(YoxRipple::shared()->superview(), row->contentView().get());
    EXPECT_EQ(YoxRipple::shared()->center(), row->arcView()->center());

    // Meanwhile the cell shows another programme: the tap was for this one.
    row->prepareForReuse();
    row->setupWithData(entry("NYHT202612020700", "Nyhetstimen"));
    // 0.49 and then 0.02 make 0.51, so the half second ends between the two checks. By then the
    // row shows another programme, and the start must still use the one that was shown when the
    // button was pressed.
    advance(0.49);
    EXPECT_EQ(bufferings, bufferingsBefore);
    advance(0.02);
    EXPECT_EQ(bufferings, bufferingsBefore + 1);
    EXPECT_EQ(container->currentProgramId(), std::optional<std::string>(kProgramme));
    EXPECT_EQ(container->playerStartOffset(), 200);
    EXPECT_EQ(logLines("Offset required for Samtalerommet (SAMT202612011130) : 200"), 1u);
    ASSERT_TRUE(waitForAnswer(kProgramme));
}

TEST_F(HistoryListItemViewTest, ADownloadRowPlaysItsFileWithoutTheRippleAndPausesWhilePlaying) {
    auto item = download(std::string(kProgramme), "Samtalerommet", 5);
    auto row = onScreen();
    row->setupWithOfflineData(item);
    const auto rippleWasIn = YoxRipple::shared()->superview();
    press(row->playbutton());
    EXPECT_TRUE(coverShown());
    EXPECT_EQ(YoxRipple::shared()->superview(), rippleWasIn) << "no ripple on this road";
    row->prepareForReuse();
    // The row takes another download within the delay, so a start that looked up the row's item
    // when it fires would play EVEN1.
    row->setupWithOfflineData(download(std::string("EVEN1"), "Eventyrstund", 3));
    advance(0.49);
    EXPECT_NE(container->currentProgramId(), std::optional<std::string>(kProgramme));
    advance(0.02);
    EXPECT_EQ(container->currentProgramId(), std::optional<std::string>(kProgramme)) << "the item tapped";
    // The container must hold the very object that was tapped, not merely one with the same id.
    EXPECT_EQ(container->offlineMediaObject(), item);
}

TEST_F(HistoryListItemViewTest, TheDeleteButtonOfAReusedRowDeletesOnlyTheItemItShowsNow) {
    auto first = download(std::string("EVEN1"), "Eventyrstund", 5);
    auto second = download(std::string("EVEN2"), "Sangkassen", 3);
    setDownloads({first, second});
    auto row = onScreen();
    // Three setups on the same view, offline, online and offline again, give an old delete action
    // every chance to remain. If setups piled up their actions, one press would also reach the
    // first item.
    row->setupWithOfflineData(first);
    row->prepareForReuse();
    row->setupWithData(entry("P1", "Programmet"));
    row->prepareForReuse();
    row->setupWithOfflineData(second);
    press(row->deleteButton());
    settle();
    auto sheet = alertOnScreen();
    ASSERT_TRUE(sheet);
    EXPECT_NE(sheet->message().value_or("").find("Sangkassen"), std::string::npos) << sheet->message().value_or("");
    ASSERT_TRUE(sheet->pressAction("Slett"));
    settle();
    const auto& left = DownloadManager::shared()->downloadedObjects();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], first);
    // One event for EVEN2 alone shows that the press and its confirmation ran a single deletion.
    EXPECT_EQ(events(), std::vector<std::string>{"My-content/Delete-downloaded-episode/EVEN2"});

    // An online row has no delete action left over.
    row->prepareForReuse();
    row->setupWithData(entry("P1", "Programmet"));
    // An online row hides this button, but the press reaches its actions all the same, so a
    // remaining one would bring up a sheet.
    press(row->deleteButton());
    settle();
    EXPECT_FALSE(alertOnScreen());
}

TEST_F(HistoryListItemViewTest, TheRowOpensTheSeriesPageWhenItsItemHasOne) {
    auto row = onScreen();
    // The depth is compared with this starting value, so the case does not depend on how many
    // pages the stack holds at first.
    const auto stackBefore = nav().viewControllers().size();
    row->setupWithData(entry("P1", "Programmet", "Onsdag 02.12.2026", "samtalerommet"));
    press(row->fullPanelButton());
    settle();
    ASSERT_EQ(nav().viewControllers().size(), stackBefore + 1);
    auto page = std::dynamic_pointer_cast<SeriesPageViewController>(nav().viewControllers().back());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->seriesId(), "samtalerommet");
    // Back to the starting depth, which the last check relies on.
    nav().popViewControllerAnimated(false);
    settle();

    // Neither an entry without a series nor a download without one opens anything.
    row->setupWithData(entry("P2", "Uten serie", "Onsdag 02.12.2026", ""));
    // Both presses come before a single settle; a page opened by either would leave the stack
    // deeper than at the start.
    press(row->fullPanelButton());
    row->setupWithOfflineData(download(std::string("EVEN1"), "Eventyrstund", 5));
    press(row->fullPanelButton());
    settle();
    EXPECT_EQ(nav().viewControllers().size(), stackBefore);
}

}  // namespace
}  // namespace radio
