/*
 * Checks how a window's views are written out as a text tree, how one view is found in it by words
 * or by path, and how a tap, scroll or drag named that way reaches the view. The tests place views
 * at fixed frames and compare the text, the view found or the message given. Frames matter twice:
 * position sets the numbers in a path, while the order of adding decides which view covers
 * another. The table tests lay a bar over scrolling rows, so what can be seen changes with the
 * content offset.
 */
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/ScreenDriver.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/ViewTree.h"
#include "ui/Window.h"

#include "support/RadioTest.h"
#include "support/Screen.h"

namespace ui {
namespace {

using gfx::Rect;
using radio::test::find;
using radio::test::tap;
using radio::test::textOnScreen;

// Gives each test a key window of its own, 375 by 667 as the trees print it. The window is path 0,
// and views added to it become 0.0, 0.1 and so on by position.
class ViewTreeTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // Fonts come before the first label, since what fits in a label, and so the truncation
        // note, depends on them.
        radio::test::registerBundleFonts();
        window = Window::makeWithScreenBounds();
        window->makeKeyAndVisible();
    }
    // The new view goes in last and so lies in front of its earlier siblings, which the tests of
    // covering rely on. The parent keeps the view, so a caller that needs no handle may drop the
    // result.
    template <class T = View>
    std::shared_ptr<T> add(View& parent, Rect frame) {
        auto v = View::make<T>(frame);
        parent.addSubview(v);
        return v;
    }
    std::shared_ptr<Label> label(View& parent, Rect frame, const std::string& text) {
        auto l = add<Label>(parent, frame);
        l->setText(text);
        return l;
    }
    std::shared_ptr<Window> window;
};

TEST_F(ViewTreeTest, MarksWhatAPersonCannotSee) {
    // The bar added next spans y 64 to 108 and so hides this label, at 70 to 90, wholly.
    label(*window, Rect(10, 70, 150, 20), "Under the bar");
    add<NavigationBar>(*window, Rect(0, 64, 375, 44));
    // At offset 0 the list shows content from y 0 to 200: the label at 10 to 30 is seen, the one
    // at 190 to 210 is cut and the one at 250 is outside.
    auto list = add<ScrollView>(*window, Rect(0, 100, 375, 200));
    list->setContentSize({375, 1000});
    label(*list, Rect(10, 10, 100, 20), "Seen");
    label(*list, Rect(10, 190, 100, 20), "At the fold");
    label(*list, Rect(10, 250, 150, 20), "Below the fold");
    // The window is 375 wide, so x 400 lies wholly past its edge, while the next label runs from
    // 350 to 400 and is cut.
    label(*window, Rect(400, 400, 150, 20), "Beyond the edge");
    label(*window, Rect(350, 450, 50, 20), "Edge");
    // Added last and placed first: the tree lists by position.
    auto top = label(*window, Rect(0, 0, 375, 20), "Nyheter");
    // Half transparent still counts as seen: the tree prints the alpha without a mark, and the
    // screen's text below includes this label.
    top->setAlpha(0.5);

    EXPECT_EQ(ViewTree::describe(*window), R"([0] Window 0,0 375x667
  [0.0] Label 0,0 375x20 "Nyheter" alpha 0.5
  [0.1] NavigationBar 0,64 375x44
  [0.2] Label 10,70 150x20 "Under the bar" [covered by NavigationBar 0.1]
  [0.3] ScrollView 0,100 375x200 offset 0,0 content 375x1000
    [0.3.0] Label 10,10 100x20 "Seen"
    [0.3.1] Label 10,190 100x20 "At the fold" [partly outside its scroll view]
    [0.3.2] Label 10,250 150x20 "Below the fold" [outside its scroll view]
  [0.4] Label 400,400 150x20 "Beyond the edge" [off-screen]
  [0.5] Label 350,450 50x20 "Edge" [partly off-screen]
)");
    // Content from y 200 to 400 shows now, so the marks of the first and last label change places
    // and the middle one stays cut.
    list->setContentOffset({0, 200});
    // The window is passed along with the list because a subtree keeps the paths it has in the
    // whole tree: the list is still 0.3 here.
    EXPECT_EQ(ViewTree::describeSubtree(*window, *list), R"([0.3] ScrollView 0,100 375x200 offset 0,200 content 375x1000
  [0.3.0] Label 10,10 100x20 "Seen" [outside its scroll view]
  [0.3.1] Label 10,190 100x20 "At the fold" [partly outside its scroll view]
  [0.3.2] Label 10,250 150x20 "Below the fold"
)");
    // The scroll view lies in front of the bar: what it shows there is seen.
    EXPECT_EQ(textOnScreen(), "Nyheter\nAt the fold\nBelow the fold\nEdge\n");
}

TEST_F(ViewTreeTest, ShowsTruncationImagesAndAccessibility) {
    auto title = label(*window, Rect(10, 10, 120, 21), "Nyheter fra hele landet hver hele time");
    auto icon = add<Button>(*window, Rect(10, 40, 44, 44));
    const base::Data png = gfx::Image::filled(4, 4, gfx::Pixel{0, 0, 0, 255})->pngData();
    // Four pixels a side at scale 2 make an image of 2 by 2 points, the size the tree prints. The
    // address given here becomes the image's printed name.
    icon->setImage(gfx::Image::decode(png, 2, "https://img.example/yox1.png").image);
    auto logo = add<ImageView>(*window, Rect(60, 40, 44, 44));
    logo->setImage(gfx::Image::named("logo_kalo1_"));
    ASSERT_TRUE(logo->image());
    auto slider = add(*window, Rect(10, 90, 200, 30));
    slider->setIsAccessibilityElement(true);
    slider->setAccessibilityLabel("Volum");
    slider->setAccessibilityValue("40 %");
    slider->setAccessibilityHint("Sveip opp eller ned");
    // The tree writes traits in an order of its own, not in the order they are combined here.
    slider->setAccessibilityTraits(AccessibilityTraits::Adjustable | AccessibilityTraits::UpdatesFrequently);

    const std::string tree = ViewTree::describe(*window);
    // The expected note is built from what the label itself says it displays, so the test does not
    // fix where the font cuts the text.
    const std::string shown = title->displayedText();
    EXPECT_NE(tree.find("[0.0] Label 10,10 120x21 \"Nyheter fra hele landet hver hele time\" [truncated: \"" + shown + "\", 1 line]"),
              std::string::npos)
        << tree;
    EXPECT_NE(tree.find("[0.1] Button 10,40 44x44 image \"https://img.example/yox1.png\" 2x2 [no accessibility label]"),
              std::string::npos)
        << tree;
    EXPECT_NE(tree.find("[0.2] ImageView 60,40 44x44 image \"logo_kalo1_\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("[0.3] View 10,90 200x30 label \"Volum\" hint \"Sveip opp eller ned\" value \"40 %\" traits "
                        "updatesFrequently,adjustable"),
              std::string::npos)
        << tree;
    // The button was the one view with the note. The search covers the whole tree, so it also
    // shows that the image view, which has no label either, gets none.
    icon->setAccessibilityLabel("Spill av");
    EXPECT_EQ(ViewTree::describe(*window).find("no accessibility label"), std::string::npos);
}

TEST_F(ViewTreeTest, FindingByWordsNamesOneViewOrSaysWhyNot) {
    auto a = label(*window, Rect(0, 100, 100, 20), "Spill");
    auto b = label(*window, Rect(0, 200, 100, 20), "Spill");
    auto gone = label(*window, Rect(0, 900, 100, 20), "Borte");
    // A success has a view and an empty problem, a failure a null view and a message. Malformed
    // paths, and an index with more digits than an integer holds, end in the same message as
    // unknown words.
    struct Case {
        const char* query;
        View* view;
        const char* problem;
    } cases[] = {
        {"Spill", nullptr, "Several views \"Spill\" on the screen: 0.0, 0.1 (name one by its path)"},
        {"0.1", b.get(), ""},
        {"Borte", nullptr, "\"Borte\" cannot be seen: 0.2 is off-screen"},
        {"Ingen", nullptr, "No view \"Ingen\" on the screen"},
        {"0.99999999999999999999999", nullptr, "No view \"0.99999999999999999999999\" on the screen"},
        {"0..1", nullptr, "No view \"0..1\" on the screen"},
        {"1.0", nullptr, "No view \"1.0\" on the screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        auto found = ViewTree::find(*window, c.query);
        EXPECT_EQ(found.view, c.view);
        EXPECT_EQ(found.problem, c.problem);
    }
    // A hidden view no longer counts as a match, so the words that named two views now name one.
    b->setHidden(true);
    EXPECT_EQ(find("Spill"), a.get());
}

// The label lies wholly inside the button's frame and has the same words, so the two count as one
// thing to tap, and the front one is named.
TEST_F(ViewTreeTest, ALabelUnderAButtonWithTheSameWordsNamesTheButton) {
    // A menu item: its title, and a clear button over it that VoiceOver reads.
    auto item = add(*window, Rect(0, 100, 270, 52));
    label(*item, Rect(25, 14, 220, 24), "Innstillinger");
    auto button = add<Button>(*item, Rect(0, 0, 270, 52));
    button->setAccessibilityLabel("Innstillinger");
    int presses = 0;
    button->addTarget(this, [&](Control&) { ++presses; }, ControlEvent::TouchUpInside);
    EXPECT_EQ(find("Innstillinger"), button.get());
    EXPECT_TRUE(tap("Innstillinger"));
    EXPECT_EQ(presses, 1);

    // Side by side, neither covers the other: still two views.
    label(*window, Rect(0, 300, 200, 24), "Innstillinger");
    EXPECT_NE(ViewTree::find(*window, "Innstillinger").problem.find("Several views"), std::string::npos);
}

// The table fills the window and the bar, added later, lies in front of it from y 20 to 64. The
// table's top is at 0, so it is path 0.0 and the bar 0.1.
class TableUnderABarTest : public ViewTreeTest {
protected:
    void SetUp() override {
        ViewTreeTest::SetUp();
        // A table under a bar it scrolls beneath, as a screen under a
        // navigation bar has it.
        table = add<TableView>(*window, Rect(0, 0, 375, 667));
        table->setContentInset({64, 0, 0, 0});
        table->number_of_rows_in_section = [](TableView&, long) { return 200L; };
        table->cell_for_row = [](TableView& t, IndexPath ip) {
            auto cell = t.dequeueReusableCell("row");
            if (!cell) cell = TableViewCell::withStyle(CellStyle::Default, "row");
            // The text is set on each call because a reused cell still shows the row it had
            // before.
            cell->textLabel()->setText("Row " + std::to_string(ip.row + 1));
            return cell;
        };
        table->did_select_row = [this](TableView&, IndexPath ip) { selected.push_back(ip.row + 1); };
        bar = add<NavigationBar>(*window, Rect(0, 20, 375, 44));
        // With the offset at minus the inset, row 1 starts at y 64, just below the bar. The layout
        // that follows puts the cells in place before a test looks for them.
        table->setContentOffset({0, -64});
        window->layoutIfNeeded();
    }
    std::shared_ptr<TableView> table;
    std::shared_ptr<NavigationBar> bar;
    // Row numbers counted from 1, to match the words shown in the cells.
    std::vector<long> selected;
};

TEST_F(TableUnderABarTest, ATapHitsTheVisiblePartOfARow) {
    // Row 1 from 34 to 78 on the screen: its middle is under the bar.
    table->setContentOffset({0, -34});
    EXPECT_NE(ViewTree::describe(*window).find("\"Row 1\" [partly covered by NavigationBar 0.1]"), std::string::npos)
        << ViewTree::describe(*window);
    // The bar ends at 64, so only 64 to 78 of the row can be hit. A tap at the middle, y 56, would
    // land on the bar.
    EXPECT_TRUE(tap("Row 1"));
    EXPECT_EQ(selected, std::vector<long>{1});

    // Wholly under the bar: nothing is tapped, and the console says why.
    table->setContentOffset({0, -20});
    EXPECT_EQ(ScreenDriver::tap("Row 1"), "\"Row 1\" cannot be seen: 0.0.0.0.0 is covered by NavigationBar 0.1");
    EXPECT_EQ(selected, std::vector<long>{1});
    // At offset -20 row 3 runs from y 108 to 152, clear of the bar, so the refusal above was about
    // row 1 alone.
    EXPECT_TRUE(tap("Row 3"));
    EXPECT_EQ(selected, (std::vector<long>{1, 3}));
}

TEST_F(TableUnderABarTest, ScrollingMovesTheWholeDistanceAndPathsFollowPositions) {
    const double start = table->contentOffset().y;
    // The distance is the finger's: moving up by 600 raises the offset by 600, and moving down by
    // 100 lowers it again.
    EXPECT_TRUE(radio::test::scroll("Row 5", 0, -600));
    EXPECT_EQ(table->contentOffset().y, start + 600);
    EXPECT_TRUE(radio::test::scroll("Row 20", 0, 100));
    EXPECT_EQ(table->contentOffset().y, start + 500);
    // A drag lets go while it moves: the whole distance, then it coasts on.
    EXPECT_TRUE(radio::test::drag("Row 20", 0, -200));
    EXPECT_EQ(table->contentOffset().y, start + 700);
    EXPECT_TRUE(table->isDecelerating());
    advance(5);
    EXPECT_GT(table->contentOffset().y, start + 700);
    table->setContentOffset({0, start + 500});
    // Whatever cell shows a row, the rows' paths run down the screen.
    auto cells = ViewTree::visibleChildren(*table);
    ASSERT_GE(cells.size(), 2u);
    for (std::size_t i = 1; i < cells.size(); ++i) EXPECT_GT(cells[i]->frame().y(), cells[i - 1]->frame().y());
    EXPECT_EQ(find("0.0.0"), cells[0]);
}

TEST_F(ViewTreeTest, ATapThatSomethingElseTakesIsReported) {
    label(*window, Rect(20, 100, 100, 40), "Under");
    auto over = add<Button>(*window, Rect(0, 90, 200, 60));
    over->setTitle("Over");
    // With its title hidden the button does not count as covering the label, so the tap is tried
    // and lands on the button. The report still names the button by its title.
    over->titleLabel()->setHidden(true);
    int taps = 0;
    over->addTarget(this, [&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    EXPECT_EQ(ScreenDriver::tap("Under"), "The tap on \"Under\" went to Button \"Over\" 0.0");
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace ui
