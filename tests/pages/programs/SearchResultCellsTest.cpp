/*
 * Loads the cells and panel views of the search list from their interface files, lets the search
 * screen fill the cells, and compares what they show. The screen is made directly, with no query
 * sent: cases hand hit records or chapter objects to decorateCell and read the labels, images and
 * frames back. Progress arcs and start texts are checked against values stored or built in the
 * case itself. The last case uses the loopback server for pictures, and controls when each arrives
 * to see that a reused cell drops the one it no longer wants.
 */
#include "pages/programs/SearchFixture.h"

#include "core/SearchHitIndexPointObject.h"
#include "pages/programs/SearchDescriptionCell.h"
#include "pages/programs/SearchHistoryEntryView.h"
#include "pages/programs/SearchHistoryHeader.h"
#include "pages/programs/SearchHitFooterCell.h"
#include "pages/programs/SearchIndexPointTableCell.h"
#include "pages/programs/SearchTableCell.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/NibLoadable.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"
#include "services/HistoryManager.h"

#include "gfx/Image.h"
#include "net/HttpClient.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/InterfaceFile.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include "support/PngBodies.h"
#include "support/TableRows.h"

namespace radio {
namespace {

// Cells here belong to no table. The screen serves only to fill them, so hitCell() and direct
// calls to decorateCell need the screen that SetUp makes.
class SearchResultCellsTest : public test::SearchFixture {
protected:
    // Loads the first object of the file as a Cell and stretches it to the screen's width at the
    // height the file gives, because the layout checks measure from the right edge. An object of
    // another type is reported with the file's name and comes back as null, so callers that go on
    // to use the cell assert it first.
    template <class Cell>
    static std::shared_ptr<Cell> load(const std::string& file) {
        auto loaded = ui::InterfaceFile::load(file);
        EXPECT_TRUE(loaded.ok()) << file << ": " << (loaded.error ? loaded.error->description() : "");
        auto cell = std::dynamic_pointer_cast<Cell>(loaded.first());
        EXPECT_TRUE(cell) << file;
        if (cell) cell->setFrame({0, 0, ui::Screen::main()->bounds().width(), cell->frame().height()});
        return cell;
    }
    std::shared_ptr<SearchTableCell> hitCell(const base::Value& hit) {
        auto cell = load<SearchTableCell>("SearchTableCell");
        screen->decorateCell(*cell, hitRecord(hit));
        return cell;
    }
    // A part that was never connected counts as not shown. Only the view itself is asked, since
    // these cells stand in no window.
    static bool shows(const std::shared_ptr<ui::View>& view) { return view && !view->isHidden(); }

    // The base class comes first because it sets up the server, the window and the shared objects.
    // Its TearDown also lets go of the screen made here, which has no snapshot to show behind it.
    void SetUp() override {
        SearchFixture::SetUp();
        screen = SearchViewController::initWithOverlay(nullptr);
    }
};

TEST_F(SearchResultCellsTest, EveryInterfaceFileConnectsItsParts) {
    auto hit = load<SearchTableCell>("SearchTableCell");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->reuseIdentifier(), "SearchTableCell");
    // The pointers are turned into plain views so that one list can hold parts of different types.
    // A part the file does not connect is null and fails here, before a case trips over it while
    // filling a cell.
    for (const std::shared_ptr<ui::View>& part :
         {std::shared_ptr<ui::View>(hit->responseHitImage()), std::shared_ptr<ui::View>(hit->arcView()),
          std::shared_ptr<ui::View>(hit->playButton()), hit->darkView(),
          std::shared_ptr<ui::View>(hit->noLongerAvailableLabel()), std::shared_ptr<ui::View>(hit->titleWithPlayLabel()),
          std::shared_ptr<ui::View>(hit->descriptionWithPlayLabel()), std::shared_ptr<ui::View>(hit->descriptionLabel()),
          std::shared_ptr<ui::View>(hit->titleLabel()), std::shared_ptr<ui::View>(hit->playImage()),
          std::shared_ptr<ui::View>(hit->arrowImage())})
        EXPECT_TRUE(part);
    EXPECT_FALSE(hit->noLongerAvailableLabel()->text().empty()) << "the file's own text";
    // 44 by 44 points is the smallest touch target that Apple's interface guidelines recommend.
    EXPECT_GE(hit->playButton()->frame().width(), 44);
    EXPECT_GE(hit->playButton()->frame().height(), 44);

    auto description = load<SearchDescriptionCell>("SearchDescriptionTableCell");
    ASSERT_TRUE(description);
    EXPECT_TRUE(description->titleLabel());
    EXPECT_EQ(description->reuseIdentifier(), "SearchDescriptionTableCell");

    auto chapter = load<SearchIndexPointTableCell>("SearchIndexPointTableCell");
    ASSERT_TRUE(chapter);
    EXPECT_TRUE(chapter->playImageView() && chapter->titleLabel() && chapter->isPlayingView() &&
                chapter->timeStampLabel());
    // This one stops the case, because the next line reaches through the pointer.
    ASSERT_TRUE(chapter->selectedBackgroundView());
    // The disc is found by its tag, as in the chapter row case that checks its rounding.
    EXPECT_TRUE(chapter->selectedBackgroundView()->viewWithTag(SearchIndexPointTableCell::kSelectedDiscTag));

    EXPECT_TRUE(load<SearchHitFooterCell>("SearchHitFooterTableCell"));

    auto header = std::dynamic_pointer_cast<SearchHistoryHeader>(NibLoadable::loadFromNib<SearchHistoryHeader>());
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->titleLabel());

    auto entry = SearchHistoryEntryView::viewWithTitle("Rundt", {});
    ASSERT_TRUE(entry->title() && entry->button());
    // The entry's button already speaks the query as its value, so a label that VoiceOver could
    // also reach would read it twice.
    EXPECT_FALSE(entry->title()->isAccessibilityElement());
}

TEST_F(SearchResultCellsTest, AHitRowShowsWhatTheListenerMayDoWithTheHit) {
    // Rights decide the darkness and the "no longer available" label; the type decides the rest. A
    // series takes "title" and "description", the other types "seriesTitle" and
    // "searchHitDisplayTitle". When the play button shows, the texts move to the pair of labels
    // beside it and the plain pair is empty. The last row has no texts in its record and must give
    // empty labels.
    struct Case {
        const char* name;
        base::Value hit;
        double darkness;
        // The arrow and the play button are independent: a series with rights has only the arrow,
        // a "program" only the button, an episode both. Without rights neither shows.
        bool notAvailable, arrow, play;
        std::string title, description, titleWithPlay, descriptionWithPlay;
    } cases[] = {
        {"an episode without rights", hit("episode", "e1", false), 0.6, true, false, false, "Serie e1", "Episode e1", "",
         ""},
        {"a series with rights", hit("serie", "s1", true), 0.3, false, true, false, "Tittel s1", "Om s1", "", ""},
        {"a series without rights", hit("serie", "s2", false), 0.6, true, false, false, "Tittel s2", "Om s2", "", ""},
        {"an episode with rights", hit("episode", "e2", true), 0.3, false, true, true, "", "", "Serie e2", "Episode e2"},
        {"another type with rights", hit("program", "x1", true), 0.3, false, false, true, "", "", "Serie x1",
         "Episode x1"},
        {"a series without texts", base::Value(base::Dictionary{{"type", "serie"}, {"hit", base::Dictionary{{"hasRights", true}}}}),
         0.3, false, true, false, "", "", "", ""},
    };
    test::forEachRow(cases, [&](const Case& c) {
        auto cell = hitCell(c.hit);
        EXPECT_DOUBLE_EQ(cell->darkView()->alpha(), c.darkness);
        EXPECT_EQ(shows(cell->noLongerAvailableLabel()), c.notAvailable);
        EXPECT_EQ(shows(cell->arrowImage()), c.arrow);
        EXPECT_EQ(shows(cell->playButton()), c.play);
        EXPECT_EQ(shows(cell->playImage()), c.play);
        EXPECT_EQ(shows(cell->arcView()), c.play);
        EXPECT_EQ(cell->titleLabel()->text(), c.title);
        EXPECT_EQ(cell->descriptionLabel()->text(), c.description);
        EXPECT_EQ(cell->titleWithPlayLabel()->text(), c.titleWithPlay);
        EXPECT_EQ(cell->descriptionWithPlayLabel()->text(), c.descriptionWithPlay);
        // The arrow stands 45 points in from the right; the title ends 5 points before it.
        const double width = ui::Screen::main()->bounds().width();
        // Checked for each row of the table, also where the arrow is hidden, so the title's width
        // does not depend on the state. On a screen 320 points wide the arrow would end at 275.
        EXPECT_EQ(cell->arrowImage()->frame().maxX(), width - 45);
        EXPECT_EQ(cell->titleLabel()->frame().maxX(), cell->arrowImage()->frame().x() - 5);
    });
}

TEST_F(SearchResultCellsTest, APlayableHitNamesItsPlayButtonAndShowsTheShareHeard) {
    // Stored before the cell is filled, so that the filling finds it. The first number is the
    // position in seconds, the second the share heard, which the arc below is drawn from.
    HistoryManager::updatePlayedDuration(900, 25, std::string("e1"));
    auto cell = hitCell(hit("episode", "e1", true, {}, {}, {},
                            {{"seriesTitle", "Yox Sport i dag"}, {"episodeNumberOrDate", "02.12.2026"}}));
    // The spoken name is built from "Spill av", the series title with its acronyms expanded, and
    // the date, "02.12.2026" being read as "Onsdag 02 Desember 2026". The expansion is taken from
    // the helper, so this case does not fix how acronyms are spelled.
    EXPECT_EQ(cell->playButton()->accessibilityLabel(),
              std::optional<std::string>("Spill av " + YoxAppearanceHelper::expandAcronyms("Yox Sport i dag") +
                                         ", Onsdag 02 Desember 2026"));
    EXPECT_EQ(cell->playImage()->image(), gfx::Image::named("icon_play_.png"));
    // The encoded bytes are compared, so the check holds even when the two arcs are separate image
    // objects.
    EXPECT_EQ(cell->arcView()->image()->pngData(), ArcImageFactory::arcWithProgress(25)->pngData());
}

TEST_F(SearchResultCellsTest, AChapterRowShowsItsTitleAndStartTime) {
    // Start points are durations without the leading "P". T1M5S is 65 seconds and shows as
    // "01:05"; from one hour on, the hours come first without a leading zero, as in "1:02:03".
    struct Case {
        const char* name;
        std::string startPoint;
        std::string shown;
    } cases[] = {
        {"minutes and seconds", "T1M5S", "01:05"},
        {"with hours", "T1H2M3S", "1:02:03"},
        {"the start", "T0S", "00:00"},
    };
    test::forEachRow(cases, [&](const Case& c) {
        auto cell = load<SearchIndexPointTableCell>("SearchIndexPointTableCell");
        SearchHitIndexPointObject point;
        point.setStartPoint(c.startPoint);
        // Parts alternate between plain and matched text. The empty first part says that the title
        // begins with the match; the label shows the three joined.
        point.setTextParts({"", "Intervjuet", " med Eva"});
        point.setRawText("Intervjuet med Eva");
        point.setProgramId("p1");
        screen->decorateCell(*cell, point);
        EXPECT_EQ(cell->timeStampLabel()->text(), c.shown);
        EXPECT_EQ(cell->titleLabel()->text(), "Intervjuet med Eva");
        EXPECT_EQ(cell->playImageView()->image(), gfx::Image::named("icon_play_chapter_.png"));
        const auto& disc = *cell->isPlayingView();
        // A radius of half the height rounds the view fully, and the clipping keeps its content
        // inside that shape. Both are read after the filling, as the radius has to fit the height
        // the cell then has.
        EXPECT_EQ(disc.layer()->cornerRadius(), disc.frame().height() / 2);
        EXPECT_TRUE(disc.clipsToBounds());
        auto* selected = cell->selectedBackgroundView()->viewWithTag(SearchIndexPointTableCell::kSelectedDiscTag);
        EXPECT_EQ(selected->layer()->cornerRadius(), selected->frame().height() / 2);
    });
}

TEST_F(SearchResultCellsTest, AReusedHitRowNeverShowsALatePictureOfTheHitBefore) {
    const std::string before = server.url("/images/before.png"), after = server.url("/images/after.png");
    // The two pictures differ in size, 4 pixels wide against 6, so the width at the end tells
    // which one the cell kept.
    test::TestHttpServer::Answer slow = test::TestHttpServer::Answer::text(test::pngOf(4, 4, gfx::Pixel{255, 0, 0, 255}), "image/png");
    // The server keeps this answer back until releaseHeldAnswers(), which puts the order of
    // arrival in the case's hands.
    slow.held = true;
    server.answer("/images/before.png", slow);
    server.answer("/images/after.png", test::TestHttpServer::Answer::text(test::pngOf(6, 6, gfx::Pixel{0, 255, 0, 255}), "image/png"));
    auto withImage = [](const std::string& id, const std::string& url) {
        return hit("episode", id, true, {}, {}, {},
                   {{"image", base::Dictionary{{"webImages", base::Array{base::Dictionary{
                                                                 {"imageUrl", url}, {"pixelWidth", 960}}}}}}});
    };
    auto cell = hitCell(withImage("a", before));
    // The first picture must be on its way before the cell is reused; otherwise there would be no
    // late arrival to drop.
    ASSERT_TRUE(runUntil([&] { return server.requestsFor("/images/before.png").size() == 1; }));

    // Reused for another hit: only its own picture comes.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->responseHitImage()->image());
    screen->decorateCell(*cell, hitRecord(withImage("b", after)));
    ASSERT_TRUE(runUntil([&] { return cell->responseHitImage()->image() != nullptr; }));
    // Let go only now that the new picture shows, so a cell that still listened for the old one
    // would be overwritten. The wait for no undelivered transfers and the short advance give it
    // that chance before the width is read.
    server.releaseHeldAnswers();
    ASSERT_TRUE(runUntil([&] { return net::HttpClient::shared()->undeliveredTransferCount() == 0; }));
    advance(0.1);
    EXPECT_EQ(cell->responseHitImage()->image()->pixelWidth(), 6);

    // Reused and not yet filled: the late picture of the last hit stays away too.
    test::TestHttpServer::Answer late = test::TestHttpServer::Answer::text(test::pngOf(4, 4, gfx::Pixel{255, 0, 0, 255}), "image/png");
    // Delayed, not held: it comes by itself 0.3 seconds later, when the cell has been cleared but
    // has no new hit whose picture could hide the mistake.
    late.delay = 0.3;
    server.answer("/images/late.png", late);
    auto other = hitCell(withImage("c", server.url("/images/late.png")));
    ASSERT_TRUE(runUntil([&] { return server.requestsFor("/images/late.png").size() == 1; }));
    // From here the cell wants no picture at all. The wait below is meant to run out, so this case
    // spends that full second whenever it passes.
    other->prepareForReuse();
    // The picture, once decoded, would land within a second of real time.
    EXPECT_FALSE(runUntil([&] { return other->responseHitImage()->image() != nullptr; }, 1.0));
}

}  // namespace
}  // namespace radio
