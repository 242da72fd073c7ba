/*
 * Checks the rows of a series list on a 375-point window: their measured heights, their frames
 * closed and open, and what happens to downloads, images, the playing indicator and taps. The
 * fixture's row() builds a cell, fills its labels, marks it dirty, lays it out and then gives it
 * the height that the static measurement returns. The tests change the cell through its setters
 * and read back frames, values and callbacks. Layout runs only while the row is marked dirty, so
 * tests that change content by hand set that flag before calling layoutCell(). Downloads, requests
 * and animations need time to pass, which advance() and runUntil() provide.
 */
#include "Classes/Pages/SeriesPage/SeriesTableViewCell.h"

#include "Classes/Pages/SeriesPage/DownloadButtonAndProgressView.h"
#include "Classes/Pages/SeriesPage/ExpandCollapseArrow.h"
#include "Classes/Pages/SeriesPage/PlayPauseIndicatorView.h"
#include "core/IllustrationDO.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"
#include "uikit/YoxRipple.h"

#include "base/LaunchSettings.h"
#include "gfx/Image.h"
#include "support/PngBodies.h"
#include "support/RadioTest.h"
#include "support/TableRows.h"
#include "support/TestHttpServer.h"
#include "transfer/Progress.h"
#include "ui/AnimationView.h"
#include "ui/ImageView.h"
#include "ui/ProgressRingView.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/ViewTree.h"
#include "ui/Window.h"

#include <cmath>
#include <string>

namespace radio {
namespace {

using test::TestHttpServer;

// The first text fits on one line of the 238-point title. The second needs more than four, so the
// closed limit of two lines really cuts it.
const std::string kShort = "Lyset kommer tilbake";
const std::string kFiveLines =
    "Stemmer fra sykehuset om natta, når gangene er stille og lysene dempet, og de som jobber der forteller om alt "
    "de har sett gjennom mange år med skift, vakter og lange netter ved sengene";

// Rows on the key window of a 375-point phone, where they take the
// edition's faces.
class SeriesTableViewCellTest : public test::RadioTest {
protected:
    // The order matters: fonts and appearance are in place before a row is made, and the screen
    // has its size before the window takes its bounds from it.
    void SetUp() override {
        RadioTest::SetUp();
        test::registerBundleFonts();
        YoxAppearanceHelper::applyAppearance();
        ui::Screen::main()->setBounds(gfx::Rect(0, 0, 375, 667));
        window = ui::Window::makeWithScreenBounds();
        window->makeKeyAndVisible();
    }
    // The window goes first, so that it and the rows it holds are released while the base fixture
    // is still standing.
    void TearDown() override {
        window.reset();
        RadioTest::TearDown();
    }

    // A row of the title, laid out as a list leaves it, at the height the
    // list would give it.
    std::shared_ptr<SeriesTableViewCell> row(const std::string& title, bool offline = false) {
        // The starting height of 64 is that of a closed row with a short title. The row joins the
        // window before its texts are set, so that it is measured with the faces it will show.
        auto cell = ui::View::make<SeriesTableViewCell>(gfx::Rect(0, 0, 375, 64));
        window->addSubview(cell);
        cell->titleLabel()->setText(title);
        // The label gets the cell's own spacing constant, since the tests compare its frame with
        // the cell's static measurements.
        SimpleAttributed::setLineSpacing(*cell->titleLabel(), SeriesTableViewCell::kLineSpacing);
        cell->descriptionLabel()->setText("Forfattere leser og forteller om bøkene sine.");
        cell->dateAndDurationLabel()->setText("01.12.2026 \u2022 59min 54s");
        cell->setAvailableOffline(offline);
        // The flag has to be set first: a clean row keeps its old frames, even when its size
        // changes.
        cell->setLayoutDirty(true);
        cell->layoutCell();
        resize(*cell, SeriesTableViewCell::heightWithTitle(title, offline));
        return cell;
    }
    // Does not mark the row dirty. A caller that changed the content must do that itself, or the
    // subviews stay where they were.
    static void resize(SeriesTableViewCell& cell, double height) {
        cell.setFrame(gfx::Rect(0, 0, 375, height));
        cell.layoutIfNeeded();
    }
    // A limit of 0 lines means no limit, as with the label's own numberOfLines.
    static double measure(const std::string& text, int lines) {
        return SeriesTableViewCell::constrainedHeightForTitleLabelWithText(text, lines);
    }
    // Builds the smallest record that can name a picture: a list of one web image, 960 pixels
    // wide.
    static std::shared_ptr<IllustrationDO> illustration(const std::string& url) {
        return IllustrationDO::createFromDictionary(
            base::Dictionary{{"webImages", base::Array{base::Dictionary{{"imageUrl", url}, {"pixelWidth", 960}}}}});
    }
    bool tapView(ui::View& view) { return ui::TouchDriver::tap(view); }

    std::shared_ptr<ui::Window> window;
};

// ---- Heights without cells

TEST_F(SeriesTableViewCellTest, ClosedRowsAreSixtyFourHighAtLeastAndMeasureTwoLinesOfTitle) {
    const double oneLine = measure(kShort, 0), twoLines = measure(kFiveLines, 2), allLines = measure(kFiveLines, 0);
    // Guards the comparisons below, which are relative to this height and would mean little if the
    // text measured as nothing.
    ASSERT_GT(oneLine, 10);
    // The tolerance is one line: if a line is 20 high, anything from 20 to 60 passes. The spacing
    // between lines thus needs no exact figure here.
    EXPECT_NEAR(twoLines, 2 * oneLine, oneLine) << "two lines with their spacing";
    EXPECT_GT(allLines, 2 * twoLines) << "five lines at 238 points";
    // The variant without a line count stops at two lines, and a title of one line is not affected
    // by that limit.
    EXPECT_EQ(SeriesTableViewCell::heightForTitleLabelWithText(kFiveLines), twoLines);
    EXPECT_EQ(SeriesTableViewCell::heightForTitleLabelWithText(kShort), oneLine);

    struct Case {
        const char* name;
        std::optional<std::string> title;
        bool offline;
        double height;
    };
    // A closed row is 28 points plus the title, plus 16 for the badge when downloaded, and at
    // least 64. With two lines measuring 44 that gives 72, or 88 downloaded. A short title stays
    // below the minimum.
    test::forEachRow(std::initializer_list<Case>{
                         {"no title", std::nullopt, false, 64},
                         {"no title, downloaded", std::nullopt, true, 64},
                         {"one line", kShort, false, 64},
                         {"five lines", kFiveLines, false, 28 + twoLines},
                         {"five lines, downloaded", kFiveLines, true, 28 + twoLines + 16},
                     },
                     [](const Case& c) { EXPECT_EQ(SeriesTableViewCell::heightWithTitle(c.title, c.offline), c.height); });
}

// ---- Layout

TEST_F(SeriesTableViewCellTest, AShortTitleIsCentredInTheRowAndTheBadgeShowsUnderItAtOnce) {
    auto cell = row(kShort);
    const gfx::Rect title = cell->titleLabel()->frame();
    // A title 20 high starts at (64 - 20) / 2 = 22. One 40 high would give 12 and is held at 16
    // instead.
    EXPECT_EQ(title.y(), std::round(std::max((64 - measure(kShort, 0)) / 2, 16.0)));
    EXPECT_EQ(title.x(), 20);
    EXPECT_EQ(title.width(), 375 - 137);
    EXPECT_EQ(cell->downloadStatusView()->frame().height(), 0) << "not downloaded";
    // The arrow's frame runs from 317 to 377, two points past the row's edge. Its centre is at y
    // 34, as is that of the progress ring (22 + 12), so the two line up.
    EXPECT_EQ(cell->expandCollapseArrow()->frame(), gfx::Rect(375 - 58, 4, 60, 60));
    EXPECT_EQ(cell->playProgressView()->frame(), gfx::Rect(375 - 97, 22, 24, 24));

    // No layoutCell() follows: the setter itself must place the badge and move the title. The
    // former title frame was copied above, so it can still be compared.
    cell->setAvailableOffline(true);
    const gfx::Rect badge = cell->downloadStatusView()->frame();
    EXPECT_EQ(badge.height(), 16);
    EXPECT_EQ(badge.y(), cell->titleLabel()->frame().maxY() + 3);
    EXPECT_EQ(badge.x(), 20);
    EXPECT_LT(cell->titleLabel()->frame().y(), title.y()) << "title and badge are centred together";
    EXPECT_LE(badge.maxY(), 64);
    // The description keeps its place, 8 points below the 64 of the closed row, so it lies outside
    // the row until that opens.
    EXPECT_EQ(cell->descriptionLabel()->frame().y(), 72) << "below the closed row";
}

TEST_F(SeriesTableViewCellTest, AnOpenRowShowsTheWholeTitleAndItsHeightIsTheSameMeasuredClosedOrOpen) {
    auto cell = row(kFiveLines);
    EXPECT_EQ(cell->titleLabel()->frame().height(), std::ceil(measure(kFiveLines, 2)));
    // Read before opening, while the title is still limited to two lines. The height must
    // therefore come from measuring the full text and not from the label's present frame.
    const double fromClosed = cell->heightWhenExpanded();

    cell->setExpandedWithExpanded(true, false);
    EXPECT_TRUE(cell->expanded());
    EXPECT_EQ(cell->titleLabel()->numberOfLines(), 0);
    // One point of tolerance, because the label's frame is rounded up to whole points and the
    // measurement is not.
    EXPECT_NEAR(cell->titleLabel()->frame().height(), measure(kFiveLines, 0), 1);
    EXPECT_NEAR(cell->heightWhenExpanded(), fromClosed, 1) << "the pager reads it off a closed row";
    // Opening changes the row's content but not its own height, so the test gives it the new
    // height as a list would. The frames counted from the bottom are checked after that.
    resize(*cell, cell->heightWhenExpanded());
    EXPECT_FALSE(cell->titleLabel()->shown().truncated);
    const gfx::Rect date = cell->dateAndDurationLabel()->frame();
    EXPECT_EQ(cell->bounds().height() - date.maxY(), 27) << "the date line and the padding under it";
    EXPECT_EQ(cell->bottomSeparatorView()->frame(), gfx::Rect(0, cell->bounds().height() - 2, 375, 2));
    EXPECT_EQ(cell->topSeparatorView()->frame().height(), 4);
    // The 3 + 16 match the badge's gap and height, and they are kept here although this row is not
    // downloaded.
    EXPECT_EQ(cell->descriptionLabel()->frame().y(), cell->titleLabel()->frame().maxY() + 3 + 16);
}

TEST_F(SeriesTableViewCellTest, AnEpisodeImageTakesASixteenByNinePlaceOnlyWithItsRecord) {
    auto cell = row(kShort);
    cell->setExpandedWithExpanded(true, false);
    // A picture set straight into the view has no place without a record.
    cell->seriesImageView()->setImage(gfx::Image::filled(16, 9, gfx::Pixel{1, 2, 3, 255}));
    cell->setLayoutDirty(true);
    cell->layoutCell();
    const gfx::Rect description = cell->descriptionLabel()->frame();
    EXPECT_EQ(cell->seriesImageView()->frame().height(), 0);
    // Without an image the date line follows the description after 16 points. With one, the gaps
    // are 14 above the image and 26 below it.
    EXPECT_EQ(cell->dateAndDurationLabel()->frame().y(), description.maxY() + 16);

    // Nothing has to answer at this address. Layout runs straight after the record is set, so the
    // place comes from the record and not from a received picture.
    cell->setIllustrationDO(illustration("http://127.0.0.1:1/none.png"));
    cell->setLayoutDirty(true);
    cell->layoutCell();
    const gfx::Rect image = cell->seriesImageView()->frame();
    // The width is the row less 20 points on either side, 375 - 40 = 335, and the height is 9/16
    // of it, 188.4375.
    EXPECT_EQ(image, gfx::Rect(20, description.maxY() + 14, 335, 335 * 0.5625));
    EXPECT_EQ(cell->dateAndDurationLabel()->frame().y(), image.maxY() + 26);

    // Taking the record away must also clear the picture that was set by hand above, and the
    // aspect returns to 0.
    cell->setIllustrationDO(nullptr);
    EXPECT_EQ(cell->imageAspect(), 0);
    EXPECT_FALSE(cell->seriesImageView()->image()) << "no record, no picture";
}

TEST_F(SeriesTableViewCellTest, OpeningARowThatIsOpenAlreadyLeavesItsLayoutAlone) {
    auto cell = row(kShort);
    // With its picture at hand, opening the row asks for nothing.
    cell->seriesImageView()->setImage(gfx::Image::filled(16, 9, gfx::Pixel{1, 2, 3, 255}));
    cell->setExpandedWithExpanded(true, false);
    const gfx::Rect title = cell->titleLabel()->frame();
    // The longer text is a probe: if the second opening laid the row out again, the title's frame
    // would grow.
    cell->titleLabel()->setText(kFiveLines);
    cell->setExpandedWithExpanded(true, false);
    EXPECT_FALSE(cell->layoutDirty());
    cell->layoutIfNeeded();
    resize(*cell, 300);
    EXPECT_EQ(cell->titleLabel()->frame(), title) << "no pass laid the row out";
    // Proves that the probe works: once the row is marked dirty, the same text does make the title
    // taller.
    cell->setLayoutDirty(true);
    cell->layoutCell();
    EXPECT_GT(cell->titleLabel()->frame().height(), title.height());
}

// ---- A running download

TEST_F(SeriesTableViewCellTest, TheButtonFollowsTheDownloadUntilItIsCompleteAndNoneEndsTheFollowing) {
    auto cell = row(kShort);
    // The button starts in the downloading state, because the steps below expect to see it there
    // until the last unit arrives.
    cell->downloadButton()->setState(DownloadButtonState::downloading, false);
    int completions = 0;
    cell->setOnDownloadComplete([&] { ++completions; });
    auto progress = std::make_shared<transfer::Progress>();
    cell->setDownloadProgress(progress);
    struct Step {
        long long completed;
        double ring;
        int completions;
        DownloadButtonState state;
    };
    // The steps share one progress and must run in this order. At 999 of 1000 the download is
    // still running. At 1000 it completes, and a second report of 1000 calls the callback again,
    // so a listener must cope with being told twice.
    test::forEachRow(std::initializer_list<Step>{
                         {500, 0.5, 0, DownloadButtonState::downloading},
                         {999, 0.999, 0, DownloadButtonState::downloading},
                         {1000, 1.0, 1, DownloadButtonState::downloadFinished},
                         {1000, 1.0, 2, DownloadButtonState::downloadFinished},
                     },
                     [&](const Step& s) {
                         progress->setUnitCounts(s.completed, 1000);
                         // The row is read after time has moved on, so that the report has reached
                         // the ring.
                         advance(1);
                         EXPECT_NEAR(cell->downloadButton()->progressView()->value(), s.ring, 1e-6);
                         EXPECT_EQ(completions, s.completions);
                         EXPECT_EQ(cell->downloadButton()->currentState(), s.state);
                     });

    // The row names the button, which names nothing itself, by what a tap does.
    cell->layoutCell();
    // The label is written during layoutCell(), so it is checked after a layout that follows the
    // change of state.
    EXPECT_EQ(cell->downloadButton()->accessibilityLabel(), std::optional<std::string>("Slett nedlastingen"));
    cell->downloadButton()->setState(DownloadButtonState::notDownloaded, false);
    cell->layoutCell();
    EXPECT_EQ(cell->downloadButton()->accessibilityLabel(), std::optional<std::string>("Last ned episoden"));

    // 0.25 marks the ring. If the former progress were still followed, its 400 of 1000 would turn
    // this into 0.4.
    cell->downloadButton()->progressView()->setValue(0.25);
    cell->setDownloadProgress(nullptr);
    // Setting no progress leaves no subscription at all, unlike reuse, which keeps the ended one
    // in its place.
    EXPECT_TRUE(cell->downloadProgressDisposable() == std::nullopt);
    progress->setUnitCounts(400, 1000);
    advance(1);
    EXPECT_EQ(cell->downloadButton()->progressView()->value(), 0.25) << "the former progress is no longer followed";
    EXPECT_EQ(completions, 2);
}

// ---- Reuse

TEST_F(SeriesTableViewCellTest, ReuseClosesTheRowAndEndsEverythingOfTheFormerEpisode) {
    auto cell = row(kShort);
    auto indicator = ui::View::make<PlayPauseIndicatorView>(gfx::Rect(0, 0, 40, 40));
    cell->setPlayPauseIndicator(indicator);
    EXPECT_EQ(indicator->superview(), cell.get()) << "on the row itself";
    // The ring's centre is (278 + 12, 22 + 12), or (290, 34), so the indicator sits over the ring
    // although its frame is larger.
    EXPECT_EQ(indicator->center(), cell->playProgressView()->center());
    // Both callbacks raise the same counter, so a final 0 shows that neither was called.
    int told = 0;
    cell->setOnToggleExpand([&](SeriesTableViewCell&) { ++told; });
    cell->setOnDownloadComplete([&] { ++told; });
    auto progress = std::make_shared<transfer::Progress>();
    cell->setDownloadProgress(progress);
    // The action is empty: what counts is whether the row disposes of the handle it was given.
    auto played = rx::Disposable::create([] {});
    cell->setPlayProgressDisposable(played);
    cell->playProgressView()->setValue(0.4);
    // The state is set to the opposite of what reuse must leave: a visible button, a filled ring,
    // a picture and an open row.
    cell->downloadButton()->setHidden(false);
    cell->seriesImageView()->setImage(gfx::Image::filled(4, 4, gfx::Pixel{9, 9, 9, 255}));
    cell->setExpandedWithExpanded(true, false);

    cell->prepareForReuse();
    EXPECT_FALSE(cell->expanded());
    // Reuse leaves the layout pending, so the next episode's content is laid out by the pass that
    // follows it.
    EXPECT_TRUE(cell->layoutDirty());
    EXPECT_FALSE(cell->expandCollapseArrow()->expandAnimation()->isHidden()) << "the closed arrow, at once";
    EXPECT_TRUE(cell->expandCollapseArrow()->collapseAnimation()->isHidden());
    EXPECT_EQ(cell->titleLabel()->numberOfLines(), 2);
    EXPECT_TRUE(cell->downloadButton()->isHidden());
    EXPECT_FALSE(cell->seriesImageView()->image());
    EXPECT_EQ(cell->playProgressView()->value(), 0);
    EXPECT_FALSE(cell->playPauseIndicator());
    EXPECT_FALSE(indicator->superview());
    EXPECT_TRUE(played.isDisposed());
    ASSERT_TRUE(cell->downloadProgressDisposable());
    EXPECT_TRUE(cell->downloadProgressDisposable()->isDisposed());
    // A complete download and a toggle are the two events that would have raised the counter
    // before reuse.
    progress->setUnitCounts(1000, 1000);
    advance(1);
    cell->toggleExpand();
    EXPECT_EQ(told, 0) << "the former episode's list hears nothing";
}

TEST_F(SeriesTableViewCellTest, AnImageRequestEndsWhenAnotherTakesItsPlace) {
    auto cell = row(kShort);
    auto first = rx::Disposable::create([] {});
    // Storing a new handle disposes of the one before it, so a row has at most one running image
    // request.
    cell->setImageDisposable(first);
    cell->setImageDisposable(rx::Disposable::create([] {}));
    EXPECT_TRUE(first.isDisposed());
    EXPECT_FALSE(cell->imageDisposable()->isDisposed());
}

TEST_F(SeriesTableViewCellTest, TheSharedIndicatorStaysWithTheRowItMovedTo) {
    auto first = row(kShort);
    auto second = row(kFiveLines);
    auto indicator = ui::View::make<PlayPauseIndicatorView>(gfx::Rect(0, 0, 40, 40));
    first->setPlayPauseIndicator(indicator);
    second->setPlayPauseIndicator(indicator);
    // The indicator now belongs to the second row. Reusing the first may take it away only if it
    // is still the first row's own subview.
    first->prepareForReuse();
    EXPECT_EQ(indicator->superview(), second.get());
}

// ---- The episode image

TEST_F(SeriesTableViewCellTest, ARowLoadsItsImageTheFirstTimeItOpensAndReuseEndsTheRequest) {
    TestHttpServer server;
    int requests = 0;
    server.answer("/e1.png", [&](const TestHttpServer::Request&) {
        ++requests;
        return TestHttpServer::Answer::text(test::pngOf(32, 18, gfx::Pixel{200, 10, 10, 255}), "image/png");
    });
    TestHttpServer::Answer slow = TestHttpServer::Answer::text(test::pngOf(32, 18, gfx::Pixel{10, 200, 10, 255}), "image/png");
    // A held answer waits until releaseHeldAnswers(), which lets the test reuse the row while its
    // request is under way.
    slow.held = true;
    server.answer("/e2.png", slow);
    server.answer("/broken.png", TestHttpServer::Answer::withStatus(500));

    auto cell = row(kShort);
    cell->setIllustrationDO(illustration(server.url("/e1.png")));
    // Time passes before the count is read, so that a request started by a closed row would show
    // up.
    advance(1);
    EXPECT_EQ(server.requestCount(), 0u) << "a closed row loads nothing";
    cell->setExpandedWithExpanded(true, false);
    ASSERT_TRUE(runUntil([&] { return cell->seriesImageView()->image() != nullptr; }));
    EXPECT_EQ(cell->seriesImageView()->image()->pixelWidth(), 32);
    // Closing keeps the picture, and that is why opening again sends no second request.
    cell->setExpandedWithExpanded(false, false);
    cell->setExpandedWithExpanded(true, false);
    advance(1);
    EXPECT_EQ(requests, 1) << "an image at hand is not fetched again";

    // Reused before its image came: the picture of the former episode never lands.
    cell->prepareForReuse();
    cell->setIllustrationDO(illustration(server.url("/e2.png")));
    cell->setExpandedWithExpanded(true, false);
    // Gives the request time to start. Reuse then ends it before the answer is let go.
    advance(0.1);
    cell->prepareForReuse();
    server.releaseHeldAnswers();
    // The condition is never true, so this simply waits half a second in which a late picture
    // could arrive.
    runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(cell->seriesImageView()->image());

    cell->setIllustrationDO(illustration(server.url("/broken.png")));
    cell->setExpandedWithExpanded(true, false);
    runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(cell->seriesImageView()->image());
    ASSERT_TRUE(cell->seriesImageView()->backgroundColor());
    EXPECT_TRUE(cell->seriesImageView()->backgroundColor()->isPattern()) << "the stripes stay";
}

// ---- Taps

TEST_F(SeriesTableViewCellTest, OnlyTheArrowOpensTheRowAndEveryTapShowsTheRipple) {
    auto cell = row(kShort);
    int toggles = 0;
    SeriesTableViewCell* told = nullptr;
    cell->setOnToggleExpand([&](SeriesTableViewCell& c) {
        ++toggles;
        told = &c;
        EXPECT_TRUE(c.expanded()) << "told after the change";
    });
    const auto& arrow = *cell->expandCollapseArrow();
    EXPECT_EQ(arrow.accessibilityLabel(), std::optional<std::string>("Vis mer om episoden"));

    // The title takes no touches: the row's content does.
    ASSERT_TRUE(ui::TouchDriver::tapAt(*window, cell->titleLabel()->convertPoint(cell->titleLabel()->bounds().center(), nullptr)));
    EXPECT_FALSE(cell->expanded());
    EXPECT_EQ(YoxRipple::shared()->superview(), cell->contentView().get());
    EXPECT_EQ(YoxRipple::shared()->center(), cell->titleLabel()->center());

    ASSERT_TRUE(tapView(*cell->expandCollapseArrow()));
    EXPECT_TRUE(cell->expanded());
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(told, cell.get());
    EXPECT_EQ(YoxRipple::shared()->center(), arrow.center());
    // Opening by tap is animated: the down arrow is still visible while it plays, and the two
    // arrows change places when it ends.
    EXPECT_FALSE(arrow.expandAnimation()->isHidden()) << "the down arrow turns";
    EXPECT_TRUE(arrow.expandAnimation()->isAnimationPlaying());
    advance(1);
    EXPECT_TRUE(arrow.expandAnimation()->isHidden());
    EXPECT_FALSE(arrow.collapseAnimation()->isHidden()) << "then the up arrow rests";
    EXPECT_EQ(arrow.collapseAnimation()->currentProgress(), 0);
    EXPECT_EQ(arrow.accessibilityLabel(), std::optional<std::string>("Vis mindre om episoden"));
}

TEST_F(SeriesTableViewCellTest, AnArchiveCannotMakeARow) {
    auto cell = ui::View::make<SeriesTableViewCell>();
    // The refusal comes back as an error value, so it can be checked without ending the test run.
    auto error = cell->initWithCoder();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), "init(coder:) has not been implemented");
    ASSERT_TRUE(ui::View::make<ExpandCollapseArrow>()->initWithCoder());
}

}  // namespace
}  // namespace radio
