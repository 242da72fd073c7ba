#include "core/ChannelDO.h"
#include "core/EpgEntryDO.h"
#include "core/YoxDateFormatter.h"
#include "pages/live/DatePickerViewController.h"
#include "pages/live/RadioGuideEPGTableViewCell.h"
#include "pages/live/RadioGuideTableViewController.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "base/Calendar.h"
#include "ui/Button.h"
#include "ui/CalendarView.h"
#include "ui/TableView.h"
#include "ui/ViewTree.h"
#include "ui/Window.h"

#include "support/LocalContentService.h"
#include "support/Screen.h"

namespace radio::test {
namespace {

// The guide of a channel of the content service, as a person opens it from
// the channel's card: today's programmes with their times, a day back and
// forward, a day picked in the calendar, and a programme played.
class RadioGuideOnTheContentServiceTest : public LocalContentServiceTest {
protected:
    void SetUp() override {
        LocalContentServiceTest::SetUp();
        registerBundleFonts();
        CommonTracker::shared()->setupAnalytics();
        PlayerContainer::shared();
        window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(RootViewController::shared());
        window->makeKeyAndVisible();
        advance(1);
        for (const auto& c : ChannelDO::createArrayFrom(endpoint("/medium/radio/channels").json))
            if (c->hasEpg().value_or(false)) {
                channel = c;
                break;
            }
        ASSERT_TRUE(channel);
        // The programme on air, as the card knows it.
        auto today = endpoint("/epg/" + channel->channelId().value_or("")).json;
        const base::Value entries = today[0]["entries"];
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i]["relativeTimeType"].number() == 1.0) onAir = entries[i]["programId"].string();
        ASSERT_TRUE(onAir);
    }
    void TearDown() override {
        window.reset();
        LocalContentServiceTest::TearDown();
    }
    static const std::shared_ptr<RadioGuideTableViewController>& guide() { return RadioGuideTableViewController::shared(); }
    void waitForDay() {
        ASSERT_TRUE(runUntil([] { return !LoaderEnabled::getLoader(*guide()->view()); }));
        advance(1);
    }
    void press(ui::View& view) {
        ASSERT_TRUE(test::tap(ui::ViewTree::pathOf(*window, view)));
        advance(1);
    }
    static std::string localized(const std::string& key) { return base::Bundle::main()->localizedString(key); }
    static std::string filledWith(const std::string& format, const std::string& text) {
        std::string out = format;
        out.replace(out.find("%@"), 2, text);
        return out;
    }
    // The day labels and the step buttons' VoiceOver labels.
    std::vector<std::string> dayTexts() {
        return {guide()->previousLabel()->text(), guide()->currentLabel()->text(), guide()->nextLabel()->text(),
                guide()->previousButton()->accessibilityLabel().value_or(""),
                guide()->nextButton()->accessibilityLabel().value_or("")};
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ChannelDO> channel;
    std::optional<std::string> onAir;
};

TEST_F(RadioGuideOnTheContentServiceTest, OpensStepsPicksADayAndPlaysFromTheGuide) {
    int closed = 0;
    guide()->initWithChannel(channel, onAir, [&] { ++closed; });
    RootViewController::shared()->navigationController()->pushViewController(guide(), true);
    waitForDay();

    // Today: its programmes with their start times, the one on air marked.
    ASSERT_FALSE(guide()->epgList().empty());
    ASSERT_TRUE(RadioGuideTableViewController::isRow(guide()->currentProgramIndex()));
    auto onAirCell = std::dynamic_pointer_cast<RadioGuideEPGTableViewCell>(
        guide()->tableView()->cellForRowAtIndexPath({0, guide()->currentProgramIndex()}));
    ASSERT_TRUE(onAirCell);
    EXPECT_EQ(onAirCell->timeStamp()->text().size(), 5u);  // "HH:mm"
    EXPECT_TRUE(isOnScreen(onAirCell->title()->text()));

    const std::string today = localized("dateformatter.today");
    const std::string yesterday = localized("dateformatter.yesterday");
    const std::string tomorrow = localized("dateformatter.tomorrow");
    EXPECT_EQ(dayTexts(), (std::vector<std::string>{yesterday, today, tomorrow, yesterday, tomorrow}));

    // A day forward: the day after tomorrow by weekday and date.
    press(*guide()->nextButton());
    waitForDay();
    const std::string afterTomorrow = YoxDateFormatter::dayOrDateShortString(now().addingTimeInterval(2 * 86400.0));
    EXPECT_EQ(dayTexts(), (std::vector<std::string>{today, tomorrow, afterTomorrow, "Radio guide for " + today,
                                                    filledWith(localized("radioguide.nextbutton.radioguide.accessibility"),
                                                               afterTomorrow)}));
    // Two back: yesterday, with the day before by weekday and date.
    press(*guide()->previousButton());
    press(*guide()->previousButton());
    waitForDay();
    const std::string beforeYesterday = YoxDateFormatter::dayOrDateShortString(now().addingTimeInterval(-2 * 86400.0));
    EXPECT_EQ(dayTexts(), (std::vector<std::string>{beforeYesterday, yesterday, today,
                                                    "Radio guide for " + beforeYesterday,
                                                    filledWith(localized("radioguide.nextbutton.radioguide.accessibility"), today)}));
    ASSERT_FALSE(guide()->epgList().empty());
    auto firstStart = guide()->epgList().front().entry->plannedStartNSDate();
    EXPECT_EQ(YoxDateFormatter::daysBetweenDate(now(), firstStart), -1);

    // A day picked in the calendar: ten days back.
    press(*guide()->openCalendarButton());
    auto picker = std::dynamic_pointer_cast<DatePickerViewController>(RootViewController::shared()->presentedViewController());
    ASSERT_TRUE(picker);
    const base::Date picked = now().addingTimeInterval(-10 * 86400.0);
    ASSERT_TRUE(picker->calendar()->tapDate(picked));
    advance(1);
    EXPECT_FALSE(RootViewController::shared()->presentedViewController());
    EXPECT_EQ(guide()->displayDate(), base::Calendar::gregorian().startOfDay(picked));
    waitForDay();
    EXPECT_EQ(guide()->currentLabel()->text(), YoxDateFormatter::dayOrDateShortString(picked));
    ASSERT_FALSE(guide()->epgList().empty());

    // Back to today, and the programme on air played from the guide.
    guide()->userSelectedDate(now());
    waitForDay();
    guide()->tableView()->scrollToRowAtIndexPath({0, guide()->currentProgramIndex()},
                                                 ui::TableViewScrollPosition::Top, false);
    onAirCell = std::dynamic_pointer_cast<RadioGuideEPGTableViewCell>(
        guide()->tableView()->cellForRowAtIndexPath({0, guide()->currentProgramIndex()}));
    ASSERT_TRUE(onAirCell);
    press(*onAirCell->playButton());
    ASSERT_TRUE(PlayerContainer::shared()->currentChannel());
    EXPECT_EQ(PlayerContainer::shared()->currentChannel()->channelId(), channel->channelId());
    EXPECT_LE(PlayerContainer::shared()->playerStartOffset(), 0.0f);

    // The back button closes the guide.
    RootViewController::shared()->prepareForFullExitFullScreen();
    while (RootViewController::shared()->presentedViewController()) {
        RootViewController::shared()->dismissViewControllerAnimated(false);
        advance(1);
    }
    press(*guide()->backButton());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(RootViewController::shared()->navigationController()->viewControllers().size(), 1u);
}

// The words of the console script that opens the guide from a card: a day
// back, today again, and the programme on air played.
TEST_F(RadioGuideOnTheContentServiceTest, APersonFindsTheDayButtonsAndThePlayControlByTheirWords) {
    guide()->initWithChannel(channel, onAir, {});
    RootViewController::shared()->navigationController()->pushViewController(guide(), true);
    waitForDay();
    ASSERT_TRUE(test::tap(localized("dateformatter.yesterday")));
    waitForDay();
    EXPECT_EQ(guide()->currentLabel()->text(), localized("dateformatter.yesterday"));
    // From yesterday the next day is today, which the button reads as the guide for today.
    ASSERT_TRUE(test::tap(filledWith(localized("radioguide.nextbutton.radioguide.accessibility"),
                                     localized("dateformatter.today"))));
    waitForDay();
    EXPECT_EQ(guide()->currentLabel()->text(), localized("dateformatter.today"));
    ASSERT_TRUE(test::tap(RadioGuideTableViewController::kOnAirPlayIdentifier));
    advance(1);
    ASSERT_TRUE(PlayerContainer::shared()->currentChannel());
    EXPECT_EQ(PlayerContainer::shared()->currentChannel()->channelId(), channel->channelId());
}

}  // namespace
}  // namespace radio::test
