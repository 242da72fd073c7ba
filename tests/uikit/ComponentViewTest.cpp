/*
 * Builds list items from small JSON interface files and checks how they are assembled, measured
 * and moved. Making a component loads the file named after its class, connects the outlets, keeps
 * the content view as its only subview and takes that view's size. The parallax tests place such
 * an item in a scroll view and compare the returned factor with the shift of its picture. The
 * fixture writes the files and points the bundle setting at them, which has to happen before a
 * component is made.
 */
#include "uikit/ComponentView.h"
#include "uikit/CornerRadius.h"
#include "uikit/NibLoadable.h"
#include "uikit/ParalaxingListItemView.h"

#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/SystemConsole.h"
#include "core/NSCodingEnabledObject.h"
#include "core/OvPropertyMappedObject.h"
#include "support/RadioTest.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace radio {
namespace {

// Counts finished loads of SampleItemView. It is global and outlives a test, so SetUp resets it.
int gSampleItemsLoaded = 0;

// The outlet is weak because the view tree owns the label; lock() gives null once the label is
// gone. The base viewDidLoad runs first, before the load is counted.
class SampleItemView : public ParalaxingListItemView {
    UI_VIEW_CLASS(SampleItemView)
public:
    std::weak_ptr<ui::Label> titleLabel;
    void viewDidLoad() override {
        ParalaxingListItemView::viewDidLoad();
        ++gSampleItemsLoaded;
    }
};
// The name given here must match the "titleLabel" key under the owner's outlets in the JSON, which
// is how the loader finds the member.
UI_DEFINE_VIEW_CLASS(SampleItemView, ParalaxingListItemView,
    cls.connections().outlet("titleLabel", &SampleItemView::titleLabel);
)

class OtherItemView : public ParalaxingListItemView {
    UI_VIEW_CLASS(OtherItemView)
};
UI_DEFINE_VIEW_CLASS(OtherItemView, ParalaxingListItemView)

class TwoObjects : public ui::View {
    UI_VIEW_CLASS(TwoObjects)
};
UI_DEFINE_VIEW_CLASS(TwoObjects, ui::View)

// The item: 320 x 100, with a picture 12 points taller than it above and below.
const char* kSampleItem = R"({
  "objects": [{"class": "View", "id": "root", "frame": [0, 0, 320, 100], "subviews": [
      {"class": "ImageView", "id": "picture", "frame": [0, -12, 320, 124]},
      {"class": "Label", "id": "title", "frame": [10, 10, 300, 20], "properties": {"text": "Programme"}}]}],
  "owner": {"outlets": {"contentView": "root", "paralaxView": "picture", "titleLabel": "title"}}
})";
// Its height of 60 differs from the 100 of the sample item, so a test can tell which file was
// loaded. It has no picture or title outlet.
const char* kOtherItem = R"({
  "objects": [{"class": "View", "id": "root", "frame": [0, 0, 320, 60]}],
  "owner": {"outlets": {"contentView": "root"}}
})";
// The nested item carries a 10 x 10 size and a label of its own. Both must give way to what the
// item's own file supplies, while its position (0, 50) holds.
const char* kPanel = R"({
  "objects": [{"class": "View", "frame": [0, 0, 320, 400], "subviews": [
      {"class": "SampleItemView", "frame": [0, 50, 10, 10], "subviews": [{"class": "Label", "frame": [0, 0, 5, 5]}]}]}]
})";
// The two top-level objects differ in class, so a test can tell whether the first or the last was
// returned.
const char* kTwoObjects = R"({"objects": [{"class": "Label", "properties": {"text": "first"}},
                                          {"class": "View", "properties": {"tag": 2}}]})";

class ComponentViewTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        const std::string bundle = base::FileSystem::join(home(), "bundle");
        base::FileSystem::createDirectories(bundle + "/interface");
        // Each file is named after the class or the name that asks for it, since that name is the
        // lookup key.
        for (auto [name, json] : {std::pair{"SampleItemView", kSampleItem}, std::pair{"OtherItemView", kOtherItem},
                                  std::pair{"Panel", kPanel}, std::pair{"TwoObjects", kTwoObjects}})
            base::FileSystem::writeFileAtomically(bundle + "/interface/" + name + ".json", json);
        base::LaunchSettings::set("bundle", bundle);
        gSampleItemsLoaded = 0;
    }

    // An item as the list shows it: in a scroll view 400 points high.
    std::shared_ptr<SampleItemView> itemAt(ui::ScrollView& scroll, double y) {
        // The frame is set after making, because making replaces the size with that of the
        // content.
        auto item = ComponentView::view<SampleItemView>();
        item->setFrame(gfx::Rect(0, y, 320, 100));
        scroll.addSubview(item);
        return item;
    }
};

TEST_F(ComponentViewTest, AComponentKeepsOnlyItsContentViewAndTakesItsSize) {
    auto item = ComponentView::view<SampleItemView>();
    ASSERT_TRUE(item->contentView());
    EXPECT_EQ(item->subviews(), (std::vector<std::shared_ptr<ui::View>>{item->contentView()}));
    EXPECT_EQ(item->frame(), gfx::Rect(0, 0, 320, 100));
    ASSERT_TRUE(item->titleLabel.lock()) << "the subclass's outlets are set by the end of its making";
    EXPECT_EQ(item->titleLabel.lock()->text(), "Programme");
    EXPECT_EQ(gSampleItemsLoaded, 1);

    auto framed = ui::View::make<SampleItemView>(gfx::Rect(7, 9, 1, 1));
    EXPECT_EQ(framed->frame(), gfx::Rect(7, 9, 320, 100)) << "its origin stays, its size is the content's";

    // An explicit name overrides the one derived from the class: the object is still a
    // SampleItemView, but its content is 60 high.
    auto named = ComponentView::viewWithNibName<SampleItemView>("OtherItemView");
    EXPECT_EQ(named->frame().height(), 60);

    auto panel = ComponentView::viewFromNib("Panel");
    ASSERT_TRUE(panel);
    auto placed = std::dynamic_pointer_cast<SampleItemView>(panel->subviews().at(0));
    ASSERT_TRUE(placed) << "a component placed in another file";
    EXPECT_EQ(placed->subviews(), (std::vector<std::shared_ptr<ui::View>>{placed->contentView()}))
        << "the outer file's subviews of it are gone";
    EXPECT_EQ(placed->frame(), gfx::Rect(0, 50, 320, 100));

    // A file that is not found still yields a usable, empty component, and the console names the
    // file.
    auto missing = ComponentView::viewWithNibName<ComponentView>("NoSuchFile");
    EXPECT_TRUE(missing->subviews().empty());
    EXPECT_TRUE(base::SystemConsole::contains("NoSuchFile"));
}

TEST_F(ComponentViewTest, FirstAgainstLastTopLevelObject) {
    // viewFromNib returns the last top-level object and loadFromNib the first. The template
    // argument only selects the file: loadFromNib<TwoObjects> gives back a Label here.
    auto last = ComponentView::viewFromNib("TwoObjects");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->tag(), 2);
    auto first = std::dynamic_pointer_cast<ui::Label>(NibLoadable::loadFromNib<TwoObjects>());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), "first");
    auto framed = NibLoadable::loadFromNib<TwoObjects>(gfx::Rect(1, 2, 3, 4));
    EXPECT_EQ(framed->frame(), gfx::Rect(1, 2, 3, 4));
    // A module prefix before the dot is dropped, as the files are named by the bare class.
    EXPECT_EQ(ComponentView::nibNameForClassName("Radio.SampleItemView"), "SampleItemView");
}

TEST_F(ComponentViewTest, TheParallaxFactorAcrossTheVisibleArea) {
    auto scroll = ui::View::make<ui::ScrollView>(gfx::Rect(0, 0, 320, 400));
    // The factor is the distance of the item's centre from the middle of the visible area, divided
    // by half that area's height and limited to -1..1. At y 250 the centre is 300, so (300 - 200)
    // / 200 = 0.5. At y 0 with offset 200 the centre is at -150, which gives -1.75 and is cut to
    // -1.
    struct Case {
        const char* name;
        double itemY;
        double offsetY;
        bool opposite;
        float factor;
    } cases[] = {
        {"in the middle", 150, 0, false, 0},
        {"wholly above", 0, 200, false, -1},
        {"wholly below", 600, 0, false, 1},
        {"three quarters down", 250, 0, false, 0.5f},
        {"opposite direction", 250, 0, true, -0.5f},
        {"opposite, above", 0, 200, true, 1},
    };
    for (const auto& c : cases) {
        auto item = itemAt(*scroll, c.itemY);
        scroll->setContentOffset({0, c.offsetY});
        EXPECT_FLOAT_EQ(item->doParalax(scroll.get(), c.opposite), c.factor) << c.name;
        // The picture is 124 high in a 100-high item, 12 points spare on each side. Moving its
        // centre by factor x 12 from 50 therefore never uncovers an edge, even at -1 or 1.
        EXPECT_FLOAT_EQ(float(item->paralaxView()->center().y), 50 + c.factor * 12) << c.name;
        item->removeFromSuperview();
    }
    auto item = itemAt(*scroll, 250);
    scroll->setContentOffset({0, 0});
    // The scroll notice does the same as doParalax in the normal direction: 0.5 x 12 moves the
    // centre from 50 to 56.
    item->respondToParentScrollView(scroll.get());
    EXPECT_DOUBLE_EQ(item->paralaxView()->center().y, 56);
    EXPECT_FLOAT_EQ(item->getParallaxOffset(), 12.0f);

    // Half of a zero height cannot serve as a divisor. The result is 0, and the picture goes back
    // from 56 to the middle.
    auto flat = ui::View::make<ui::ScrollView>(gfx::Rect(0, 0, 320, 0));
    EXPECT_FLOAT_EQ(item->doParalax(flat.get(), false), 0) << "a zero-height scroll view";
    EXPECT_DOUBLE_EQ(item->paralaxView()->center().y, 50);
}

TEST_F(ComponentViewTest, ThePositionInATableAScrollViewAndAnyOtherParent) {
    auto table = ui::View::make<ui::TableView>(gfx::Rect(0, 0, 320, 400));
    auto cell = ui::View::make<ui::TableViewCell>(gfx::Rect(0, 600, 320, 100));
    table->addSubview(cell);
    auto item = ComponentView::view<SampleItemView>();
    // Inside a cell the item's own y is 0, so its place in the table has to come from the cell.
    cell->contentView()->addSubview(item);
    EXPECT_FLOAT_EQ(item->getViewInternalPosition(table.get()), 600) << "the cell's y";
    table->setContentOffset({0, 400});
    // The cell at 600 less the offset 400 is 200, the centre is 250, and (250 - 200) / 200 = 0.25.
    EXPECT_FLOAT_EQ(item->doParalax(table.get(), false), 0.25f);

    auto scroll = ui::View::make<ui::ScrollView>(gfx::Rect(0, 0, 320, 400));
    auto own = itemAt(*scroll, 120);
    EXPECT_FLOAT_EQ(own->getViewInternalPosition(scroll.get()), 120);
    auto plain = ui::View::make(gfx::Rect(0, 0, 320, 400));
    // A parent that is neither a table nor a scroll view, or no parent at all, counts as position
    // 0. The factor below follows from that: (50 - 200) / 200 = -0.75, although the item sits at y
    // 120.
    EXPECT_FLOAT_EQ(own->getViewInternalPosition(plain.get()), 0);
    EXPECT_FLOAT_EQ(own->getViewInternalPosition(nullptr), 0);
    EXPECT_FLOAT_EQ(own->doParalax(plain.get(), false), -0.75f);
}

TEST_F(ComponentViewTest, UpdateViewTakesRecordsOnly) {
    auto item = ComponentView::view<SampleItemView>();
    // Values that hold no record are ignored without a message. A record reaches setupWithData,
    // whose base version only logs the name of the class that lacks its own.
    item->updateView(base::Value("text"));
    item->updateView(base::Value::dictionary());
    item->updateView(base::Value());
    EXPECT_FALSE(base::SystemConsole::contains("setupWithData"));
    item->updateView(base::Value(std::make_shared<OvPropertyMappedObject>()));
    EXPECT_TRUE(base::SystemConsole::contains(
        "ParalaxingListItemView:setupWithData is not implemented in child SampleItemView"));
    // Without clearing, the message from the first record would satisfy the check for the second.
    base::SystemConsole::clear();
    item->updateView(base::Value(std::make_shared<NSCodingEnabledObject>()));
    EXPECT_TRUE(base::SystemConsole::contains("setupWithData"));
}

TEST_F(ComponentViewTest, TheHeightCacheBuildsOneItemPerClass) {
    EXPECT_FLOAT_EQ(ParalaxingListItemView::getFrameHeight<SampleItemView>(), 100);
    // The second request is answered from the stored height, so the load count stays at 1. The
    // other class gets an entry of its own, 60, and leaves the count alone.
    EXPECT_FLOAT_EQ(ParalaxingListItemView::getFrameHeight<SampleItemView>(), 100);
    EXPECT_EQ(gSampleItemsLoaded, 1);
    EXPECT_FLOAT_EQ(ParalaxingListItemView::getFrameHeight<OtherItemView>(), 60);
    EXPECT_EQ(gSampleItemsLoaded, 1);
}

TEST_F(ComponentViewTest, CornerRadiusClipsAndRounds) {
    auto view = ui::View::make(gfx::Rect(0, 0, 40, 40));
    CornerRadius::setCornerRadiusWithCornerRadius(*view, 8);
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_EQ(view->layer()->cornerRadius(), 8);
}

}  // namespace
}  // namespace radio
