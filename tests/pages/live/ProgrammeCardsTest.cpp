/*
 * Tests the plug card and the programme card: where play starts, how the current programme is
 * shown, how progress is refreshed, and how text and pictures are laid out. Both cards are made
 * for the same programme id, so one playback through the container affects both. Cases store a
 * position in HistoryManager, make a card from a small record, press its buttons or call its
 * methods, and compare the container, the facade and the views. Many expectations stand between
 * calls to advance because they check what happens at once and what comes after a delay.
 */
#include "pages/live/PlugItemView.h"
#include "pages/live/ProgramListItemView.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/PlugDO.h"
#include "core/ProgramDO.h"
#include "services/HistoryManager.h"
#include "shell/SettingsViewController.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/YoxRipple.h"

#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

#include "pages/live/LiveScreenFixture.h"

namespace radio {
namespace {

class ProgrammeCardsTest : public test::LiveScreenFixture {
protected:
    // Empty arguments stand for missing data: no start point, no second text line, or no series to
    // open.
    std::shared_ptr<PlugDO> plugRecord(const std::string& startPoint = "", const std::string& promo = "Episode 4",
                                       const std::string& seriesId = "samtalen") {
        return PlugDO::createFromDictionary(base::Dictionary{{"dataId", kProgramme},
                                                             {"seriesId", seriesId},
                                                             {"title", "Samtalen"},
                                                             {"kickerTitle", "I dag"},
                                                             {"promoText", promo},
                                                             {"programUrlMetadata", "02.12.2026"},
                                                             {"startPoint", startPoint}});
    }
    // Holds no start point, so the stored position alone decides where this card starts.
    std::shared_ptr<ProgramDO> programRecord(const std::string& seriesId = "samtalen") {
        return ProgramDO::createFromDictionary(base::Dictionary{{"id", kProgramme},
                                                                {"seriesId", seriesId},
                                                                {"seriesTitle", "Samtalen"},
                                                                {"title", "Episode 4"},
                                                                {"programUrlMetadata", "02.12.2026"},
                                                                {"duration", "PT30M"}});
    }
    // A card on screen, as a list row holds it.
    template <class T>
    std::shared_ptr<T> onScreen(std::shared_ptr<T> card) {
        // Keeps the size the card gave itself and moves it 100 points down. The root view then
        // holds the card too, so a test that wants it destroyed must also remove it from there.
        card->setFrame({{0, 100}, card->frame().size});
        RootViewController::shared()->view()->addSubview(card);
        return card;
    }
    // Brings the programme to the point of really playing. The waits follow the order in which
    // playback builds up: the programme's answer, the media element, then the item for its URL.
    // The element is dereferenced right after the wait for it. The full screen is closed at the
    // end so that the cards start without a cover.
    void programmePlays() {
        container->setStartPlaying(true);
        container->playProgramById(kProgramme, 0, false);
        ASSERT_TRUE(waitForAnswer(kProgramme));
        ASSERT_TRUE(runUntil([&] { return facade->currentMediaElementDO() != nullptr; }))
            << testing::PrintToString(base::SystemConsole::tail());
        ASSERT_TRUE(waitForItem(*facade->currentMediaElementDO()->mediaUrl()));
        advance(1.1);
        ASSERT_TRUE(facade->isPlaying());
        closeFullscreen();
    }
    void closeFullscreen() {
        RootViewController::shared()->dismissViewControllerAnimated(false);
        RootViewController::shared()->prepareForFullExitFullScreen();
        settle();
    }
    bool coverShown() const { return RootViewController::shared()->fullScreenCover() != nullptr; }
    // An icon without an image counts as not showing the name.
    static bool shows(const std::shared_ptr<ui::ImageView>& icon, const char* name) {
        return icon->image() && icon->image()->source() == gfx::Image::named(name)->source();
    }
};

TEST_F(ProgrammeCardsTest, ThePlugStartsAtItsStartPointElseAtTheStoredPositionAndTheProgrammeAtItsStoredPosition) {
    struct Case {
        const char* what;
        std::string startPoint;
        float stored;
        bool plug;
        // The expected start in seconds. For the second row "PT5M" gives 300, which wins over the
        // stored 120; the third row has no start point and falls back to 120.
        float offset;
    };
    // (Once current, a start at 0 only resumes: the case without either comes first.)
    for (const Case& c : {Case{"a plug with neither", "", 0, true, 0},
                          Case{"a plug with a start point", "PT5M", 120, true, 300},
                          Case{"a plug without one", "", 120, true, 120},
                          Case{"a programme", "", 45, false, 45}}) {
        SCOPED_TRACE(c.what);
        // Stores the position in seconds and the percentage played; this case uses the position
        // and leaves the percentage at 10.
        HistoryManager::updatePlayedDuration(c.stored, 10, kProgramme);
        ASSERT_EQ(HistoryManager::playedDurationForProgramId(kProgramme), c.stored);
        if (c.plug)
            PlugItemView::viewWithPlug(plugRecord(c.startPoint))->play();
        else
            ProgramListItemView::viewWithProgram(programRecord())->play();
        // Read before the programme's answer has arrived: play sets the programme and the offset
        // at once.
        EXPECT_EQ(container->currentProgramId(), kProgramme);
        EXPECT_EQ(container->playerStartOffset(), c.offset);
        EXPECT_EQ(logLines("Offset required for "), 1u) << "the diagnostic line";
        // Empties the console so that the next row can again expect exactly one diagnostic line.
        base::SystemConsole::clear();
        // Lets this row's start finish and its cover go before the next row plays the same
        // programme.
        ASSERT_TRUE(waitForAnswer(kProgramme));
        settle();
        closeFullscreen();
    }
}

TEST_F(ProgrammeCardsTest, PlayOnThePlayingCardPausesAtOnce) {
    programmePlays();
    auto plug = onScreen(PlugItemView::viewWithPlug(plugRecord()));
    auto program = onScreen(ProgramListItemView::viewWithProgram(programRecord()));
    EXPECT_TRUE(shows(plug->playIcon(), "icon_pause_.png"));
    EXPECT_TRUE(shows(program->playIcon(), "icon_pause_.png"));
    for (ui::Button* button : {plug->playbutton().get(), program->playbutton().get()}) {
        // Starts playback again for each button, because the press on the first card has paused
        // it.
        programmePlays();
        const auto bufferingsBefore = bufferings;
        // The ripple is one shared view, so the press is checked by whether it has moved, not by
        // whether it exists.
        const auto rippleWasIn = YoxRipple::shared()->superview();
        button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        EXPECT_FALSE(facade->isPlaying()) << "paused without delay";
        EXPECT_FALSE(coverShown());
        EXPECT_EQ(YoxRipple::shared()->superview(), rippleWasIn) << "no ripple on the card";
        // Longer than the half-second delay of an ordinary start, so a start wrongly scheduled by
        // the press would show up as another buffering.
        advance(1);
        EXPECT_EQ(bufferings, bufferingsBefore) << "nothing started again";
    }
}

TEST_F(ProgrammeCardsTest, PlayOnThePausedCurrentCardGoesThroughTheCoverAndTheDelay) {
    programmePlays();
    container->pause();
    settle();
    // Written after the pause has settled, so that nothing stored by the pause can replace the 200
    // that the start must read.
    HistoryManager::updatePlayedDuration(200, 10, kProgramme);
    auto program = onScreen(ProgramListItemView::viewWithProgram(programRecord()));
    EXPECT_TRUE(shows(program->playIcon(), "icon_play_.png"));
    const auto bufferingsBefore = bufferings;
    program->playbutton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_TRUE(coverShown());
    // The shared ripple moves into the pressed card and is centred on its progress arc.
    EXPECT_EQ(YoxRipple::shared()->superview(), program->contentView().get());
    EXPECT_EQ(YoxRipple::shared()->center(), program->arcView()->center());
    // Brackets the half-second delay: nothing has started at 0.49 seconds, and exactly one
    // buffering has begun at 0.51.
    advance(0.49);
    EXPECT_EQ(bufferings, bufferingsBefore);
    advance(0.02);
    EXPECT_EQ(bufferings, bufferingsBefore + 1);
    EXPECT_EQ(container->playerStartOffset(), 200);
}

TEST_F(ProgrammeCardsTest, TheCardsReReadTheirProgressEveryTwoSecondsOnlyWhileTheirProgrammeIsCurrent) {
    auto plug = onScreen(PlugItemView::viewWithPlug(plugRecord()));
    auto program = onScreen(ProgramListItemView::viewWithProgram(programRecord()));
    EXPECT_FALSE(plug->hasPendingProgressTimer());
    EXPECT_FALSE(program->hasPendingProgressTimer());

    programmePlays();
    // The cards were made before their programme became current and had no timer; this call finds
    // it current and arms one.
    plug->updateProgress();
    program->updateProgress();
    EXPECT_TRUE(plug->hasPendingProgressTimer());
    EXPECT_TRUE(program->hasPendingProgressTimer());
    HistoryManager::updatePlayedDuration(900, 50, kProgramme);
    // Just past the two seconds, so the timer has fired once. The arc must then match 50 per cent,
    // a value stored after the last direct update, which shows that the timer read it.
    advance(2.01);
    EXPECT_TRUE(plug->hasPendingProgressTimer()) << "re-armed";
    EXPECT_EQ(plug->arcView()->image()->pngData(), ArcImageFactory::arcWithProgress(50)->pngData());

    // Paused: the plug, whose programme is still current, goes on; the programme card stops.
    container->pause();
    advance(2.01);
    EXPECT_TRUE(plug->hasPendingProgressTimer());
    EXPECT_FALSE(program->hasPendingProgressTimer());
    EXPECT_TRUE(shows(plug->playIcon(), "icon_play_.png"));

    // A card that goes ends its timer with it.
    std::weak_ptr<PlugItemView> gone = plug;
    // The root view and the test both hold the card, so both must let go. If the pending timer
    // held it as well, the weak pointer would not expire.
    plug->removeFromSuperview();
    plug.reset();
    EXPECT_TRUE(gone.expired());
    // Runs past the time at which the timer was due, with the card already gone.
    advance(2.01);
}

TEST_F(ProgrammeCardsTest, TheVeilDarkensOnlyAbove99PerCent) {
    struct Case {
        float percent;
        double alphaBefore;
        double alphaAfter;
        double fade;
    };
    // At 99 the veil drops to 0.3 without a fade, since the limit itself does not count. Above it,
    // a veil at 0.3 or 0.39 fades to 0.6 in 0.2 seconds, while one already at 0.4 is left as it
    // is.
    for (const Case c : {Case{99, 0.6, 0.3, 0}, Case{99.5, 0.3, 0.6, 0.2}, Case{100, 0.39, 0.6, 0.2},
                         Case{99.5, 0.4, 0.4, 0}, Case{50, 0.6, 0.3, 0}}) {
        SCOPED_TRACE(c.percent);
        HistoryManager::updatePlayedDuration(100, c.percent, kProgramme);
        auto program = onScreen(ProgramListItemView::viewWithProgram(programRecord()));
        settle();  // the card's own first reading
        auto veil = program->darkView();
        // Set after the card's first reading, which would otherwise overwrite the starting value.
        veil->setAlpha(c.alphaBefore);
        program->updateProgress();
        // Holds at once even when a fade has begun, because the view's own alpha takes the final
        // value while the layer animates towards it.
        EXPECT_DOUBLE_EQ(veil->alpha(), c.alphaAfter);
        double fade = 0;
        // With no animation on the layer the loop does not run and the duration stays 0, which is
        // how a change without a fade is recognised.
        for (const auto& key : veil->layer()->animationKeys()) fade = veil->layer()->animationForKey(key)->duration();
        EXPECT_DOUBLE_EQ(fade, c.fade);
        program->removeFromSuperview();
    }
}

TEST_F(ProgrammeCardsTest, ThePlugTextsSitOnTheLine145PointsDown) {
    for (bool larger : {false, true}) {
        SCOPED_TRACE(larger);
        // The setting is written before the cards of the second pass are made, so that they are
        // laid out with it.
        if (larger) base::UserDefaults::standard()->setBool(true, SettingsViewController::kLargerFontsKey);
        auto alone = PlugItemView::viewWithPlug(plugRecord("", ""));
        // Without a promo text the title itself ends on the line at 145.
        EXPECT_DOUBLE_EQ(alone->title()->frame().maxY(), 145);
        EXPECT_DOUBLE_EQ(alone->title()->frame().width(), alone->frame().width() - 50);
        EXPECT_EQ(alone->title()->frame().x(), alone->playIcon()->frame().x());

        auto both = PlugItemView::viewWithPlug(plugRecord());
        const auto subtitle = both->subtitle()->frame();
        const auto title = both->title()->frame();
        EXPECT_DOUBLE_EQ(subtitle.maxY(), 145);
        // The texts are stacked upwards from the line: a subtitle 20 points high starts at 125, so
        // the title ends at 120.
        EXPECT_DOUBLE_EQ(title.maxY(), subtitle.y() - 5);
        EXPECT_EQ(subtitle.x(), both->playIcon()->frame().x());
        // Measured at the same width with ample height, so the result is the text's own need.
        // Larger fonts add a fifth: 20 points become 24, and the title moves up with the
        // subtitle's top.
        const double natural = both->subtitle()->sizeThatFits({subtitle.width(), 10000}).height;
        EXPECT_DOUBLE_EQ(subtitle.height(), natural * (larger ? 1.2 : 1.0));
        EXPECT_EQ(both->title()->text(), "SAMTALEN");
    }
}

TEST_F(ProgrammeCardsTest, ThePlugPictureIsCutToItsTopBandWithTheScaleOfTheScreen) {
    auto image = gfx::Image::filled(600, 600, {10, 20, 30, 255}, 1);
    struct Case {
        // Together with the width it stands for a screen: 667 goes with scale 2 and 736 with scale
        // 3.
        double screenHeight;
        int width;
        int height;
    };
    // 600 points taken as pixels at 2 or 3 reach past the picture: the band
    // stays within it.
    for (const Case c : {Case{667, 600, 600}, Case{736, 600, 600}}) {
        ui::Screen::main()->setBounds({0, 0, 375, c.screenHeight});
        auto cut = PlugItemView::cropImage(image);
        EXPECT_EQ(cut->pixelWidth(), c.width);
        EXPECT_EQ(cut->pixelHeight(), c.height);
    }
    // Its 200 points become 400 pixels at scale 2 and 600 at scale 3. The band's height is nine
    // sixteenths of that: 225, and 337 with the half pixel dropped. Both fit within the 600 by 400
    // pixels, so nothing is limited here.
    auto small = gfx::Image::filled(600, 400, {10, 20, 30, 255}, 3);  // 200 points wide
    ui::Screen::main()->setBounds({0, 0, 375, 667});
    EXPECT_EQ(PlugItemView::cropImage(small)->pixelWidth(), 400);
    EXPECT_EQ(PlugItemView::cropImage(small)->pixelHeight(), 225);
    ui::Screen::main()->setBounds({0, 0, 414, 736});
    EXPECT_EQ(PlugItemView::cropImage(small)->pixelWidth(), 600);
    EXPECT_EQ(PlugItemView::cropImage(small)->pixelHeight(), 337);
}

TEST_F(ProgrammeCardsTest, TheCardOpensTheSeriesPageOnlyWithASeries) {
    // A stack of one plain controller makes an unwanted push visible as a count of 2.
    nav().setViewControllers({ui::ViewController::make()}, false);
    settle();
    // The card without a series is pressed first, while the stack still has its single controller.
    auto withoutSeries = onScreen(PlugItemView::viewWithPlug(plugRecord("", "x", "")));
    withoutSeries->fullPanelButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    settle();
    EXPECT_EQ(nav().viewControllers().size(), 1u);
    auto program = onScreen(ProgramListItemView::viewWithProgram(programRecord("kveldsbordet")));
    program->fullPanelButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    settle();
    auto page = std::dynamic_pointer_cast<SeriesPageViewController>(nav().topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->seriesId(), "kveldsbordet");
}

TEST_F(ProgrammeCardsTest, TheCardsReadAsOneTextToVoiceOver) {
    auto plug = PlugItemView::viewWithPlug(plugRecord());
    // The parts are title, promo text, kicker and date, each on its own line. The date is written
    // out for speech, while the label below keeps 02.12.2026 and just gains the weekday.
    EXPECT_EQ(plug->accessibilityStringOverride(), "Samtalen\nEpisode 4\nI dag\nOnsdag 02 Desember 2026");
    EXPECT_EQ(plug->playBtnSubtitle()->text(), "Onsdag 02.12.2026");
    // The button covers the card but is hidden from VoiceOver, which reads the card's combined
    // text instead.
    EXPECT_FALSE(plug->fullPanelButton()->isAccessibilityElement());
    auto program = ProgramListItemView::viewWithProgram(programRecord());
    // Made from the series title and the date; the episode's own title is left out here, and its
    // label stays empty too.
    EXPECT_EQ(program->accessibilityStringOverride(), "Samtalen\nOnsdag 02 Desember 2026");
    // The duration is shown as the record writes it, not turned into minutes.
    EXPECT_EQ(program->duration()->text(), "PT30M");
    EXPECT_TRUE(program->favourite()->isHidden());
    EXPECT_EQ(program->title()->text(), "");
}

}  // namespace
}  // namespace radio
