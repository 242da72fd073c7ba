/*
 * JSON texts are loaded into view trees, and the tests check what was built, what was connected
 * and which error a bad text gives. Names in the JSON reach C++ members through the connections
 * that Owner's class definition registers, so outlets and actions are looked up by string. A load
 * gives either top-level objects or an error with a code and a description. The same owner type
 * serves the good file and the broken ones, since a wrong outlet can be told only against
 * registered names.
 */
#include "ui/Button.h"
#include "ui/InterfaceFile.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/ViewTree.h"

#include "base/Bundle.h"
#include "support/RadioTest.h"
#include "support/TableRows.h"

namespace ui {
namespace {

// An owner with one outlet and one action.
class Owner : public View {
    UI_VIEW_CLASS(Owner)
public:
    // Held weakly: the label lives as long as the tree it sits in, which root below keeps alive
    // once connected.
    std::weak_ptr<Label> title;
    std::shared_ptr<View> root;
    int taps = 0;
    void didTap(Control&) { ++taps; }
};

// These strings are the names a file may use under the owner's outlets and as actions. A name left
// out here makes the load fail, as "subtitle" and "explode" do further down.
UI_DEFINE_VIEW_CLASS(Owner, View,
    cls.connections().outlet("title", &Owner::title).outlet("root", &Owner::root).action("didTap", &Owner::didTap);
)

class InterfaceFileTest : public radio::test::RadioTest {};

// Outlets refer to objects by their id, while the target "owner" means the object passed to the
// loader. The order of objects and subviews matters, as the test picks them by first, last and
// index.
const char* kFile = R"({
  "objects": [
    {"class": "View", "id": "root", "frame": [0, 0, 320, 80], "autoresizing": ["flexibleWidth"],
     "properties": {"backgroundColor": "#ff000080", "accessibilityLabel": "Kanal"},
     "subviews": [
       {"class": "Label", "id": "title", "frame": [10, 10, 200, 20],
        "properties": {"text": "Yox 1", "numberOfLines": 2, "textAlignment": "center"}},
       {"class": "Button", "id": "play", "frame": [250, 20, 40, 40], "properties": {"title": {"normal": "Spill", "selected": "Pause"}},
        "actions": [{"event": "touchUpInside", "target": "owner", "action": "didTap"}]}
     ]},
    {"class": "TableViewCell", "id": "cell", "frame": [0, 0, 320, 44],
     "properties": {"reuseIdentifier": "row"}, "subviews": [{"class": "Label", "frame": [0, 0, 10, 10]}]}
  ],
  "owner": {"outlets": {"title": "title", "root": "root"}}
})";

TEST_F(InterfaceFileTest, BuildsTheTreeAndConnectsTheOwner) {
    auto owner = View::make<Owner>();
    auto result = InterfaceFile::loadText(kFile, owner.get(), "Test");
    // Stops here on failure, because the lines below reach into the objects without checking them
    // again.
    ASSERT_TRUE(result.ok()) << result.error->description();
    ASSERT_EQ(result.topLevelObjects.size(), 2u);
    auto root = result.first();
    EXPECT_EQ(root->frame(), gfx::Rect(0, 0, 320, 80));
    EXPECT_EQ(root->autoresizingMask(), Autoresizing::FlexibleWidth);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_EQ(root->backgroundColor(), gfx::Color::fromRGBA8(255, 0, 0, 128));
    EXPECT_EQ(root->accessibilityLabel(), "Kanal");
    EXPECT_EQ(owner->root, root);
    ASSERT_TRUE(owner->title.lock());
    EXPECT_EQ(owner->title.lock()->text(), "Yox 1");
    EXPECT_EQ(owner->title.lock()->numberOfLines(), 2);
    // Subviews keep the file's order: the label is 0 and the button 1.
    auto button = std::dynamic_pointer_cast<Button>(root->subviews()[1]);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(ControlState::Selected), "Pause");
    // Sends the event directly, without a touch, so this checks the file's connection to didTap
    // and not the hit testing.
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(owner->taps, 1);
    auto cell = std::dynamic_pointer_cast<TableViewCell>(result.last());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "row");
    EXPECT_EQ(cell->contentView()->subviews().size(), 1u) << "a cell's subviews go into its content view";

    // The same text, with its owner section and its button action still in it, must load when
    // there is nobody to connect.
    auto alone = InterfaceFile::loadText(kFile, nullptr, "Test");
    ASSERT_TRUE(alone.ok()) << "without an owner the owner's connections are left out";
    // The button of the second tree has no target, and the owner is gone as well. Nothing is
    // expected of the call but that it returns.
    owner.reset();
    std::dynamic_pointer_cast<Button>(alone.first()->subviews()[1])->sendActionsForControlEvents(ControlEvent::TouchUpInside);
}

TEST_F(InterfaceFileTest, UnknownNamesAndBadValuesFailTheLoad) {
    auto owner = View::make<Owner>();
    // Each row is one text with one mistake and the code it must give. Three rows show how outlets
    // differ: "subtitle" is no registered name, so UnknownOutlet; "title" given a plain View is a
    // BadValue, as that outlet holds a Label; "title" given the id "b", which no object has, is
    // UnknownObject.
    struct Case {
        const char* json;
        int code;
    } cases[] = {
        {"{not json", InterfaceFile::Malformed},
        {R"({"objects": 3})", InterfaceFile::Malformed},
        {R"({"objects": [{"class": "Gadget"}]})", InterfaceFile::UnknownClass},
        {R"({"objects": [{"class": "View", "properties": {"sparkle": true}}]})", InterfaceFile::UnknownProperty},
        {R"({"objects": [{"class": "View", "properties": {"alpha": "high"}}]})", InterfaceFile::BadValue},
        {R"({"objects": [{"class": "View", "frame": [1, 2]}]})", InterfaceFile::BadValue},
        {R"({"objects": [{"class": "View", "id": "a"}], "owner": {"outlets": {"subtitle": "a"}}})", InterfaceFile::UnknownOutlet},
        {R"({"objects": [{"class": "View", "id": "a"}], "owner": {"outlets": {"title": "a"}}})", InterfaceFile::BadValue},
        {R"({"objects": [{"class": "View"}], "owner": {"outlets": {"title": "b"}}})", InterfaceFile::UnknownObject},
        {R"({"objects": [{"class": "Button", "actions": [{"event": "touchUpInside", "target": "owner", "action": "explode"}]}]})",
         InterfaceFile::UnknownAction},
        // Misspelt keys are mistakes, not something to leave out quietly.
        {R"({"objects": [{"class": "View", "subveiws": [{"class": "Label"}]}]})", InterfaceFile::UnknownKey},
        {R"({"objects": [], "ownr": {}})", InterfaceFile::UnknownKey},
        {R"({"objects": [{"class": "View", "id": "a"}], "owner": {"outlet": {"title": "a"}}})", InterfaceFile::UnknownKey},
        {R"({"objects": [{"class": "Button", "actions": [{"event": "touchUpInside", "targt": "owner", "action": "didTap"}]}]})",
         InterfaceFile::UnknownKey},
        {R"({"objects": [{"class": "Button", "properties": {"buttonType": "round"}}]})", InterfaceFile::BadValue},
        {R"({"objects": [{"class": "Label", "properties": {"text": {"localized": 5}}}]})", InterfaceFile::BadValue},
    };
    // The owner is passed for every row, so that the rows about outlets and actions are checked
    // against real names.
    radio::test::forEachRow(cases, [&](const auto& c) {
        auto r = InterfaceFile::loadText(c.json, owner.get(), "Broken");
        EXPECT_FALSE(r.ok()) << c.json;
        // The error must exist before its code is read below.
        ASSERT_TRUE(r.error) << c.json;
        EXPECT_EQ(r.error->code(), c.code) << c.json << ": " << r.error->description();
        // A failed load hands out nothing, not even the objects that were well formed.
        EXPECT_TRUE(r.topLevelObjects.empty());
    });
    // Even an empty list under a misspelt key fails. The description names the file by the third
    // argument, then the key and the class it was found in.
    auto misspelt = InterfaceFile::loadText(R"({"objects": [{"class": "View", "subveiws": []}]})", nullptr, "Misspelt");
    ASSERT_FALSE(misspelt.ok());
    EXPECT_EQ(misspelt.error->description(), "Interface file \"Misspelt\": unknown key \"subveiws\" of a View");
    // Loads by file name instead of from a text, so a file that is not there has a code of its
    // own.
    auto missing = InterfaceFile::load("NoSuchFile");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error->code(), InterfaceFile::NotFound);
}

TEST_F(InterfaceFileTest, FramesFarBeyondAnyScreenAreClamped) {
    auto result = InterfaceFile::loadText(radio::test::corpusFile("interfaceFile/frame-minus-1e20.json"), nullptr,
                                          "Far");
    ASSERT_TRUE(result.ok()) << result.error->description();
    auto root = result.first();
    // The limit is a million points either way: x stops at -1e6, while the ordinary 10 by 10 size
    // is left as it is.
    EXPECT_EQ(root->frame(), gfx::Rect(-1e6, 0, 10, 10));
    auto label = root->subviews().at(0);
    // Sizes are held to the same limit as positions, here a width of 1e6.
    EXPECT_EQ(label->frame(), gfx::Rect(-1e6, -1e6, 1e6, 10));
    // The console's integers hold what it prints of them.
    EXPECT_NE(ViewTree::describe(*root).find("-1000000,0 10x10"), std::string::npos) << ViewTree::describe(*root);
}

TEST_F(InterfaceFileTest, TextsByLocalisationKeyAndButtonTypes) {
    // Forced before the load, so that the Norwegian texts expected below do not depend on the
    // machine's language.
    base::Bundle::main()->setForcedLanguage("nb");
    // A text may be a plain string or an object with a "localized" key. A button's title may also
    // be an object by state, whose values again take either form, as the second object shows with
    // "normal" and "selected".
    auto result = InterfaceFile::loadText(R"({"objects": [{"class": "View", "subviews": [
        {"class": "Label", "properties": {"text": {"localized": "dateformatter.yesterday"},
                                          "accessibilityHint": {"localized": "no.such.key"}}},
        {"class": "Button", "properties": {"buttonType": "system",
                                           "title": {"normal": {"localized": "dateformatter.today"}, "selected": "Valgt"}}},
        {"class": "Button", "properties": {"title": {"localized": "dateformatter.tomorrow"}}}]}]})",
                                          nullptr, "Texts");
    ASSERT_TRUE(result.ok()) << result.error->description();
    // result owns the root and must stay in scope while the views are read.
    const auto& views = result.first()->subviews();
    auto label = std::dynamic_pointer_cast<Label>(views[0]);
    EXPECT_EQ(label->text(), "I går");
    EXPECT_EQ(label->accessibilityHint(), "no.such.key") << "a key the table lacks shows as itself";
    auto system = std::dynamic_pointer_cast<Button>(views[1]);
    EXPECT_EQ(system->buttonType(), ButtonType::System);
    EXPECT_EQ(system->titleForState(ControlState::Normal), "I dag");
    EXPECT_EQ(system->titleForState(ControlState::Selected), "Valgt");
    EXPECT_EQ(system->currentTitleColor(), system->tintColor()) << "a system button's title takes the tint";
    auto plain = std::dynamic_pointer_cast<Button>(views[2]);
    // Without a buttonType in the file the button is a Custom one, and a title given without a
    // state is the one it shows.
    EXPECT_EQ(plain->buttonType(), ButtonType::Custom);
    EXPECT_EQ(plain->currentTitle(), "I morgen");
}

}  // namespace
}  // namespace ui
