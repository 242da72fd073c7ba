/*
 * Checks the settings screen as a column of views in a scroll view, and the two choices behind it:
 * larger fonts and stream quality. Cases open the screen with show, then compare frames, check
 * marks, user defaults, analytics events and VoiceOver notifications. Quality rows are picked out
 * of the column by type, so their index is their order on screen. The defaults, the posted
 * notifications, the root controller and the player outlive a single screen, which is why values
 * are stored before opening and posts are cleared between table rows.
 */
#include "shell/SettingsViewController.h"

#include "downloads/DownloadSettingsView.h"
#include "pages/players/SelectBitrateView.h"
#include "playback/PlayerContainer.h"
#include "shell/MenuButtonView.h"
#include "uikit/YoxLabel.h"

#include "ScreenTest.h"
#include "base/UserDefaults.h"
#include "support/TableRows.h"
#include "ui/Accessibility.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"

namespace radio {
namespace {

// The screen as a build without downloads has it.
class SettingsWithoutDownloads : public SettingsViewController {
    UI_CONTROLLER_CLASS(SettingsWithoutDownloads)
protected:
    // This answer alone takes the download header, its panel and the margins around them out of
    // the column; the rest comes from the base class.
    bool showsDownloadSettings() const override { return false; }
};
UI_DEFINE_CONTROLLER_CLASS(SettingsWithoutDownloads, SettingsViewController)

class SettingsScreenTest : public test::ScreenTest {
protected:
    // Uses the default phone of 375 by 667. The column case calls show itself because it measures
    // on a narrower one.
    std::shared_ptr<SettingsViewController> openSettings() {
        return show(ui::ViewController::make<SettingsViewController>());
    }
    // Walks the column from first to last and skips the margins, headers and panels. Index 0 is
    // thus the top row, as long as the rows are added in their order on screen.
    static std::vector<std::shared_ptr<SelectBitrateView>> rows(SettingsViewController& screen) {
        std::vector<std::shared_ptr<SelectBitrateView>> out;
        for (const auto& v : screen.scrollView()->subviews())
            if (auto row = std::dynamic_pointer_cast<SelectBitrateView>(v)) out.push_back(row);
        return out;
    }
    // One entry for each row, in the order of rows, true where the mark is visible. A stored
    // quality of 2 gives false, false, true.
    static std::vector<bool> checkMarks(SettingsViewController& screen) {
        std::vector<bool> out;
        for (const auto& row : rows(screen)) out.push_back(!row->checkMark()->isHidden());
        return out;
    }
    // The element VoiceOver was last sent to by a layout change.
    static std::shared_ptr<ui::View> voiceOverLayoutElement() {
        // Later posts overwrite earlier ones, so the last layout change counts, even when it
        // carries no element. Null can mean that nothing was posted, that the post had no element,
        // or that the element is gone, since the post holds it weakly. A case expecting null has
        // to check separately that something was posted.
        std::shared_ptr<ui::View> element;
        for (const auto& posted : ui::Accessibility::posted())
            if (posted.notification == ui::AccessibilityNotification::LayoutChanged) element = posted.element.lock();
        return element;
    }
};

// Nothing is stored here, so this pins the defaults: switch off, first quality row chosen. The
// check marks, selectedQualityRow and the VoiceOver element must all agree on that row.
TEST_F(SettingsScreenTest, AFreshInstallShowsTheSwitchOffAndFocusesTheAutomaticRow) {
    auto screen = openSettings();
    EXPECT_EQ(screen->nibName(), std::optional<std::string>("SettingsViewController"));
    EXPECT_FALSE(screen->toggle()->isOn());
    EXPECT_EQ(screen->title(), "Innstillinger");
    EXPECT_EQ(screen->increasedFontsizeLabel()->text(), "Større skrift");
    EXPECT_EQ(screen->toggle()->accessibilityLabel(), std::optional<std::string>("Større skrift"));
    EXPECT_EQ(screen->qualityTitle()->text(), "LYDKVALITET");
    EXPECT_EQ(screen->view()->backgroundColor(), gfx::Color(0xEB / 255.0, 0xEB / 255.0, 0xEB / 255.0, 1.0));
    EXPECT_EQ(navigation().navigationBar().titleTextAttributes().color, gfx::Color(0.16, 0.16, 0.15, 1.0));

    auto qualityRows = rows(*screen);
    ASSERT_EQ(qualityRows.size(), 3u);
    EXPECT_EQ(qualityRows[0]->title()->text(), "Automatisk");
    EXPECT_EQ(qualityRows[1]->title()->text(), "Lavest");
    EXPECT_EQ(qualityRows[2]->title()->text(), "Høyest");
    EXPECT_EQ(checkMarks(*screen), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(screen->selectedQualityRow(), qualityRows[0]);
    EXPECT_EQ(voiceOverLayoutElement(), qualityRows[0]);
    // The label checks above read properties, which would hold for a hidden label too. This one
    // looks for the texts in what the screen shows.
    const std::string seen = test::textOnScreen();
    for (const char* text : {"TILGJENGELIGHET", "Større skrift", "LYDKVALITET", "Automatisk", "NEDLASTINGER"})
        EXPECT_NE(seen.find(text), std::string::npos) << text << " in\n" << test::screen();
}

TEST_F(SettingsScreenTest, TheColumnStacksPanelHeaderRowsAndTheDownloadSection) {
    auto screen = show(ui::ViewController::make<SettingsViewController>(), {320, 568});
    auto& scroll = *screen->scrollView();
    auto qualityRows = rows(*screen);
    ASSERT_EQ(qualityRows.size(), 3u);
    const std::vector<std::shared_ptr<ui::View>> column = scroll.subviews();
    // Fixes the number before the indexes below are used, so a missing view stops the case instead
    // of reading past the end.
    ASSERT_EQ(column.size(), 10u);
    // margin 20, panel, header, three rows, margin 10, header, panel 109, margin 10
    EXPECT_EQ(column[0]->frame(), gfx::Rect(0, 0, column[0]->frame().width(), 20));
    EXPECT_EQ(column[1], screen->accesibility());
    EXPECT_EQ(column[2], screen->qualityHeader());
    EXPECT_EQ(column[3], qualityRows[0]);
    EXPECT_EQ(column[5], qualityRows[2]);
    EXPECT_EQ(column[6]->frame().height(), 10);
    EXPECT_EQ(column[7], screen->DownloadSettingsHeader());
    EXPECT_EQ(column[8], screen->downloadSettingsView());
    EXPECT_EQ(column[9]->frame().height(), 10);
    // Each view must start exactly where the one before it ended. Space between sections therefore
    // comes from margin views of their own: the first is 20 high, so the panel after it starts at
    // 20.
    double y = 0;
    for (const auto& v : column) {
        EXPECT_EQ(v->frame().y(), y) << v->className();
        y = v->frame().maxY();
    }
    // After the loop y is the bottom of the last margin, so the content may be neither cut short
    // nor longer than the column.
    EXPECT_EQ(scroll.contentSize().height, y);
    EXPECT_LE(scroll.contentSize().width, scroll.frame().width()) << "no sideways scrolling";
    // The panel and the rows span the screen, the download panel the screen's view.
    EXPECT_EQ(screen->accesibility()->frame().width(), 320);
    for (const auto& row : qualityRows) EXPECT_EQ(row->frame().width(), 320);
    EXPECT_EQ(screen->downloadSettingsView()->frame(), gfx::Rect(0, column[8]->frame().y(), 320, 109));
    EXPECT_TRUE(qualityRows[0]->bottomLine()->isHidden());
    EXPECT_TRUE(qualityRows[1]->bottomLine()->isHidden());
    EXPECT_FALSE(qualityRows[2]->bottomLine()->isHidden()) << "the last row is decorated";
    // The column ends above the mini-player.
    EXPECT_EQ(scroll.frame().height(), screen->view()->frame().height() - PlayerContainer::shared()->heightOfPlayer());
    // With a player of height zero, the comparison before this would also hold for a column that
    // ignored the player.
    EXPECT_GT(PlayerContainer::shared()->heightOfPlayer(), 0);
}

TEST_F(SettingsScreenTest, WithoutDownloadsTheColumnEndsAfterTheRows) {
    // The interface file is named explicitly, so the subclass loads the one its base class uses.
    auto screen = show(ui::ViewController::make<SettingsWithoutDownloads>(std::string("SettingsViewController")));
    auto& scroll = *screen->scrollView();
    // Margin, panel, quality header and three rows remain: the ten of the full column less the
    // four of the download section.
    ASSERT_EQ(scroll.subviews().size(), 6u);
    EXPECT_EQ(scroll.subviews().back(), rows(*screen).back());
    EXPECT_EQ(scroll.contentSize().height, scroll.subviews().back()->frame().maxY());
    // The panel is not made at all, rather than made and hidden.
    EXPECT_EQ(screen->downloadSettingsView(), nullptr);
}

TEST_F(SettingsScreenTest, TheStoredQualityIsTheRowVoiceOverMovesTo) {
    struct Case {
        long long stored;
        std::vector<bool> marks;
        int focused;  // -1: none
    };
    // The stored number is the row's index: 2 marks the third row and 1 the second. 3 is one past
    // the last row, so nothing is marked or selected and the layout change is posted without an
    // element.
    test::forEachRow(std::vector<Case>{{2, {false, false, true}, 2}, {1, {false, true, false}, 1}, {3, {false, false, false}, -1}},
                     [&](const Case& c) {
                         // Stored before the screen opens, because the screen is expected to show
                         // the choice as it appears.
                         base::UserDefaults::standard()->setInteger(c.stored, SettingsViewController::kStreamQualityKey);
                         // The table rows share one test, so a post left by the row before would
                         // otherwise count for this one.
                         ui::Accessibility::clearPosted();
                         auto screen = openSettings();
                         EXPECT_EQ(checkMarks(*screen), c.marks);
                         // The -1 is sorted out before the cast, which would turn it into a huge
                         // index.
                         auto expected = c.focused < 0 ? nullptr : rows(*screen)[std::size_t(c.focused)];
                         EXPECT_EQ(screen->selectedQualityRow(), expected);
                         // Needed beside the element check: for the stored 3 the element is null
                         // whether or not anything was posted.
                         bool posted = false;
                         for (const auto& p : ui::Accessibility::posted())
                             posted = posted || p.notification == ui::AccessibilityNotification::LayoutChanged;
                         EXPECT_TRUE(posted) << "posted even with no row to move to";
                         EXPECT_EQ(voiceOverLayoutElement(), expected);
                     });
}

TEST_F(SettingsScreenTest, TheSwitchStoresRecordsAndRedrawsEveryText) {
    auto screen = openSettings();
    auto& container = *PlayerContainer::shared();
    const auto panel = screen->downloadSettingsView();
    ASSERT_NE(panel, nullptr);
    auto qualityRows = rows(*screen);
    // Gathers labels from this screen, the player and the side menu, since the switch must reach
    // texts outside its own screen as well. The order is the same at each call, so entry i of
    // sizes belongs to label i in the later loops.
    auto texts = [&] {
        std::vector<std::shared_ptr<YoxLabel>> out = {screen->increasedFontsizeLabel(), screen->availabilityLabel(),
                                                      screen->qualityTitle(), screen->downloadSettingsLabel(),
                                                      panel->deleteAllContentLabel(), panel->allowCellularDownloadsLabel(),
                                                      container.title(), container.subTitle(), container.channelTitle()};
        for (const auto& row : qualityRows) out.push_back(row->title());
        for (const auto& item : RootViewController::shared()->menuButtons()) out.push_back(item->title());
        return out;
    };
    // An empty menu would add no labels, and the loops would pass without having looked at it.
    ASSERT_FALSE(RootViewController::shared()->menuButtons().empty());
    std::vector<double> sizes;
    for (const auto& label : texts()) {
        ASSERT_NE(label, nullptr);
        // The sizes noted here are the unscaled ones, the base for both the enlarged size and the
        // return to normal.
        EXPECT_FALSE(label->fontIsScaled());
        sizes.push_back(label->font().pointSize());
    }

    ASSERT_TRUE(tap("largerFonts"));
    EXPECT_TRUE(screen->toggle()->isOn());
    // On is stored as the number 1. Off removes the key, as the second half of the case checks,
    // and does not store a 0.
    EXPECT_EQ(base::UserDefaults::standard()->objectForKey(SettingsViewController::kLargerFontsKey), base::Value(1));
    EXPECT_TRUE(SettingsViewController::accesibilityEnabled());
    EXPECT_EQ(events(), (std::vector<std::string>{"Settings/Large-font/on"}));
    auto labels = texts();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_TRUE(labels[i]->fontIsScaled()) << i;
        // Compared as floats, because the product may differ from the label's size in the last
        // digits of a double.
        EXPECT_FLOAT_EQ(float(labels[i]->font().pointSize()), float(sizes[i] * YoxLabel::kLargerFontsFactor)) << i;
    }

    ASSERT_TRUE(tap("largerFonts"));
    EXPECT_TRUE(base::UserDefaults::standard()->objectForKey(SettingsViewController::kLargerFontsKey).isAbsent());
    // The tracker keeps its hits for the whole case, so the list still begins with the event from
    // the first tap.
    EXPECT_EQ(events(), (std::vector<std::string>{"Settings/Large-font/on", "Settings/Large-font/off"}));
    labels = texts();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_FALSE(labels[i]->fontIsScaled()) << i;
        // An exact comparison, unlike the one for the enlarged size: a size reached by dividing
        // the larger one by the factor could miss it through rounding.
        EXPECT_EQ(labels[i]->font().pointSize(), sizes[i]) << i << ": back to the size exactly";
    }
}

TEST_F(SettingsScreenTest, TheChoiceIsWrittenAtOnceAndReadByTheNextScreen) {
    auto screen = openSettings();
    ASSERT_TRUE(tap("largerFonts"));
    closeWindow();
    simulateRestart();
    // Read before a new screen is opened, so the answer comes from the store and not from a switch
    // that has already been set.
    EXPECT_TRUE(SettingsViewController::accesibilityEnabled()) << "written to the home's store";
    auto next = openSettings();
    EXPECT_TRUE(next->toggle()->isOn());
}

TEST_F(SettingsScreenTest, ChoosingSettingsAgainChangesNothing) {
    auto screen = openSettings();
    // A copy of the list of pointers, so the later comparison is by identity. Views rebuilt with
    // the same look would fail it, as would a second set added below the first.
    const auto before = screen->scrollView()->subviews();
    const auto contentSize = screen->scrollView()->contentSize();
    screen->refreshContent();
    settle();
    EXPECT_EQ(screen->scrollView()->subviews(), before);
    EXPECT_EQ(screen->scrollView()->contentSize(), contentSize);
}

}  // namespace
}  // namespace radio
