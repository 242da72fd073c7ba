/*
 * Checks where a flow layout puts its items and how the collection view reuses and selects cells.
 * The fixture supplies the item count and the cells through closures that read its members, so a
 * test changes the layout or the count and then reloads. Each cell handed out is remembered by
 * address, which shows whether scrolling made new cells or brought old ones back.
 */
#include "ui/CollectionView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

#include "support/RadioTest.h"

namespace ui {
namespace {

using gfx::Rect;

class Tile : public CollectionViewCell {
    UI_VIEW_CLASS(Tile)
public:
    int reuses = 0;
    void prepareForReuse() override { ++reuses; }
};
UI_DEFINE_VIEW_CLASS(Tile, CollectionViewCell)

class CollectionViewTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        window = Window::makeWithScreenBounds();
        layout = std::make_shared<CollectionViewFlowLayout>();
        collection = CollectionView::withLayout(Rect(0, 0, 320, 400), layout);
        window->addSubview(collection);
        collection->registerClass<Tile>("tile");
        // Reads items each time it is asked, so assigning a new count and reloading is enough.
        collection->number_of_items_in_section = [this](CollectionView&, long) { return items; };
        collection->cell_for_item = [this](CollectionView& c, IndexPath ip) {
            auto cell = c.dequeueReusableCell("tile", ip);
            // A set keeps each address once, so its size is the number of different cells, however
            // often each was used.
            made.insert(cell.get());
            return cell;
        };
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<CollectionViewFlowLayout> layout;
    std::shared_ptr<CollectionView> collection;
    long items = 20;
    std::set<CollectionViewCell*> made;
};

TEST_F(CollectionViewTest, FlowLayoutInRowsAndInAHorizontalStrip) {
    layout->itemSize = {100, 80};
    layout->minimumInteritemSpacing = 5;
    layout->minimumLineSpacing = 20;
    layout->sectionInset = {10, 10, 10, 10};
    collection->setFrame(Rect(0, 0, 330, 400));
    collection->reloadData();
    // Three 100-point items fit in 330 points: 10 + 100 + 5 + 100 + 5 + 100 + 10.
    EXPECT_EQ(collection->frameForItemAtIndexPath({0, 0}), Rect(10, 10, 100, 80));
    EXPECT_EQ(collection->frameForItemAtIndexPath({0, 2}), Rect(220, 10, 100, 80)) << "a line may end at the inset's edge";
    EXPECT_EQ(collection->frameForItemAtIndexPath({0, 3}), Rect(10, 110, 100, 80));
    // 7 lines of 80 with 20 between, and the insets.
    EXPECT_EQ(collection->contentSize(), (gfx::Size{330, 10 + 7 * 80 + 6 * 20 + 10}));

    // Items of their own sizes are centred across their line.
    collection->size_for_item = [](CollectionView&, IndexPath ip) { return ip.item() == 1 ? gfx::Size{100, 40} : gfx::Size{100, 80}; };
    collection->reloadData();
    EXPECT_EQ(collection->frameForItemAtIndexPath({0, 1}), Rect(115, 30, 100, 40));

    // The Discover row: one horizontal line of 300 x 341 tiles, 16 apart.
    collection->size_for_item = nullptr;
    layout->scrollDirection = CollectionViewScrollDirection::Horizontal;
    layout->itemSize = {300, 341};
    layout->minimumLineSpacing = 16;
    layout->sectionInset = {};
    items = 5;
    collection->setCollectionViewLayout(layout);
    collection->setFrame(Rect(0, 0, 320, 341));
    collection->reloadData();
    EXPECT_EQ(collection->frameForItemAtIndexPath({0, 1}), Rect(316, 0, 300, 341));
    // Spacing lies between items and not after the last one: 1500 + 64 = 1564.
    EXPECT_EQ(collection->contentSize(), (gfx::Size{5 * 300 + 4 * 16, 341}));
}

TEST_F(CollectionViewTest, VisibleItemsReuseAndSelection) {
    layout->scrollDirection = CollectionViewScrollDirection::Horizontal;
    layout->itemSize = {300, 341};
    layout->minimumLineSpacing = 16;
    collection->setFrame(Rect(0, 0, 320, 341));
    collection->reloadData();
    // Cells are made during layout, so this must come before asking what is visible.
    window->layoutIfNeeded();
    auto visible = [&] {
        std::vector<long> out;
        for (auto& ip : collection->indexPathsForVisibleItems()) out.push_back(ip.item());
        return out;
    };
    // Item 1 starts at 316 and the view is 320 wide, so its first 4 points show.
    EXPECT_EQ(visible(), (std::vector<long>{0, 1}));
    // The view now spans 948 to 1268. Item 3 starts at 948 and item 4 at 1264, so two cells are
    // needed and the first two have left.
    collection->setContentOffset({316 * 3, 0});
    EXPECT_EQ(visible(), (std::vector<long>{3, 4}));
    EXPECT_EQ(made.size(), 2u) << "the two cells that left came back";
    int reuses = 0;
    for (auto* c : made) reuses += static_cast<Tile*>(c)->reuses;
    // One for each returning cell: the first use of a new cell does not count as a reuse.
    EXPECT_EQ(reuses, 2);

    std::vector<long> selected;
    collection->did_select_item = [&](CollectionView&, IndexPath ip) { selected.push_back(ip.item()); };
    // The tap goes through the view's touch handling and not straight to the closure, so the cell
    // has to be on screen in the window.
    ASSERT_TRUE(TouchDriver::tap(*collection->cellForItemAtIndexPath({0, 3})));
    EXPECT_EQ(selected, std::vector<long>{3});
    EXPECT_TRUE(collection->cellForItemAtIndexPath({0, 3})->isSelected());
    // An identifier without a registered class gives null instead of a cell.
    EXPECT_EQ(collection->dequeueReusableCell("nothing", {0, 0}), nullptr);
}

}  // namespace
}  // namespace ui
