/*
 * Drives controls with simulated touches and direct calls, then checks what they report, send and
 * draw. Touches enter through the window, which finds the view under the finger; the control
 * updates its state and runs its registered handlers, and these write to local logs whose order is
 * compared. Other checks read state-dependent titles, fonts and sizes straight from buttons and
 * labels, or render a button and look at its pixels while a finger is held down. A control has to
 * be in the window before it can be touched.
 */
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Switch.h"
#include "ui/TextField.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

#include "gfx/Image.h"

#include "support/RadioTest.h"

#include <cmath>

namespace ui {
namespace {

// Gives each test a fresh window to put its controls in, with the fonts already registered.
class ControlTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // Needed before the tests unwrap Font::named(...).value().
        radio::test::registerBundleFonts();
        window = Window::makeWithScreenBounds();
    }
    std::shared_ptr<Window> window;
};

TEST_F(ControlTest, TouchesBecomeControlEventsThatReachTargetsInOrder) {
    auto button = View::make<Button>(gfx::Rect(10, 10, 100, 44));
    window->addSubview(button);
    std::vector<std::string> log;
    // Only the addresses matter: they are the keys under which handlers are added and removed.
    int a = 0, b = 0;
    // Reading the highlight inside the handler shows that the button lights up before it sends
    // TouchDown.
    button->addTarget(&a, [&](Control& c) { log.push_back(std::string("a down ") + (c.isHighlighted() ? "lit" : "dark")); },
                      ControlEvent::TouchDown);
    button->addTarget(&a, [&](Control&) { log.push_back("a up"); }, ControlEvent::TouchUpInside);
    button->addTarget(&b, [&](Control&) { log.push_back("b up"); }, ControlEvent::TouchUpInside);
    button->addTarget(&b, [&](Control&) { log.push_back("b outside"); }, ControlEvent::TouchUpOutside);
    ASSERT_TRUE(TouchDriver::tap(*button));
    EXPECT_EQ(log, (std::vector<std::string>{"a down lit", "a up", "b up"}));
    EXPECT_FALSE(button->isHighlighted());

    log.clear();
    // (20, 20) is inside the button and (300, 400) far outside. The same button still gets the end
    // of the touch, but as TouchUpOutside, so neither TouchUpInside handler runs.
    auto t = TouchDriver::down(*window, {20, 20});
    TouchDriver::move(t, {300, 400}, 0.1);
    TouchDriver::up(t, 0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"a down lit", "b outside"})) << "lifted far outside";

    log.clear();
    // One call takes away both of a's handlers, for TouchDown and TouchUpInside, and leaves b's.
    button->removeTarget(&a, ControlEvent::AllEvents);
    button->setEnabled(false);
    EXPECT_FALSE(TouchDriver::tap(*button) && !log.empty());
    button->setEnabled(true);
    // The log was not cleared after the disabled tap, so a single entry here also shows that the
    // earlier tap ran no handler.
    TouchDriver::tap(*button);
    EXPECT_EQ(log, (std::vector<std::string>{"b up"}));

    // Added later, the cover lies above the button and takes the touch, and tap reports that the
    // button was not reached.
    auto cover = View::make(gfx::Rect(0, 0, 320, 100));
    window->addSubview(cover);
    EXPECT_FALSE(TouchDriver::tap(*button)) << "covered";
}

TEST_F(ControlTest, ButtonsShowTheirStatesValues) {
    auto button = Button::withType(ButtonType::System);
    // A value set without a state is for the normal one, and other states fall back on it. Here
    // Selected has its own title and Highlighted its own title colour, while the image is set once
    // for all.
    button->setTitle("Spill");
    button->setTitle("Pause", ControlState::Selected);
    button->setTitleColor(gfx::Color(1, 0, 0, 1), ControlState::Highlighted);
    auto icon = gfx::Image::filled(20, 20, gfx::Pixel{1, 1, 1, 255}, 2);
    button->setImage(icon);
    EXPECT_EQ(button->currentTitle(), "Spill");
    EXPECT_EQ(button->titleLabel()->text(), "Spill");
    EXPECT_EQ(button->currentTitleColor(), button->tintColor()) << "a system button's title takes the tint";
    button->setSelected(true);
    EXPECT_EQ(button->titleLabel()->text(), "Pause");
    EXPECT_EQ(button->accessibilityLabel(), "Pause");
    EXPECT_TRUE(button->accessibilityTraits() & AccessibilityTraits::Selected);
    button->setSelected(false);
    button->setHighlighted(true);
    EXPECT_EQ(button->titleLabel()->textColor(), gfx::Color(1, 0, 0, 1));
    EXPECT_EQ(button->currentImage(), icon) << "the normal image serves every state";
    button->setHighlighted(false);

    button->setFrame(gfx::Rect(0, 0, 200, 50));
    // The image is 20 pixels at scale 2, so 10 points. A right inset of 10 leaves it 10-10 = 0
    // wide but 10 high.
    button->setImageEdgeInsets({0, 0, 0, 10});
    button->layoutIfNeeded();
    const gfx::Rect image = button->imageView()->frame(), title = button->titleLabel()->frame();
    EXPECT_EQ(image.height(), 10);
    EXPECT_DOUBLE_EQ(image.width(), 0) << "10 points of width taken by the right inset";
    // The image keeps its 10-point slot in the row. The left side is the title's centre, which
    // lies 5 points right of the centre of the pair, so 5 of the tolerance is that shift and 0.5
    // is for rounding.
    EXPECT_NEAR(image.minX() + 10 + title.width() / 2, 100, 0.5 + 5) << "image and title centred together";
    EXPECT_TRUE(button->adjustsImageWhenHighlighted());
    // The fitting width counts the image's full 10 points, although the inset has squeezed it to
    // nothing.
    const gfx::Size fit = button->sizeThatFits({});
    EXPECT_EQ(fit.width, 10 + title.width());
}

// What a finger on a button shows, read from its pixels: the highlighted
// state's own image or title colour when it has them, else its image (and
// background image) darker while the finger stays, unless that is turned
// off; as before once the finger lifts.
TEST_F(ControlTest, AFingerOnAButtonDrawsItsHighlightedState) {
    const gfx::Pixel white{255, 255, 255, 255}, red{255, 0, 0, 255};
    const auto whiteSquare = gfx::Image::filled(20, 20, white);
    struct Case {
        const char* what;
        std::function<void(Button&)> setUp;
        // (50, 22) is the middle of the 100 x 44 button, where a lone image sits. (5, 5) lies
        // outside a centred 20 x 20 image and so shows the background image.
        gfx::Point at;             // where the pixel is read, in the button
        gfx::Pixel normal, lit;    // what it is without and with the finger
    };
    const std::uint8_t dim = 170;  // two thirds of 255
    const gfx::Pixel dimmed{dim, dim, dim, 255};
    const Case cases[] = {
        {"an image, adjusted by default", [&](Button& b) { b.setImage(whiteSquare); }, {50, 22}, white, dimmed},
        {"an image, not adjusted",
         [&](Button& b) {
             b.setImage(whiteSquare);
             b.setAdjustsImageWhenHighlighted(false);
         },
         {50, 22}, white, white},
        {"a highlighted image of its own",
         [&](Button& b) {
             b.setImage(whiteSquare);
             b.setImage(gfx::Image::filled(20, 20, red), ControlState::Highlighted);
         },
         {50, 22}, white, red},
        {"a background image", [&](Button& b) { b.setBackgroundImage(gfx::Image::filled(4, 4, white)); }, {5, 5}, white,
         dimmed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = View::make<Button>(gfx::Rect(10, 10, 100, 44));
        // Opaque black behind the image keeps the alpha of what is read at 255, also when the
        // image is dimmed.
        button->setBackgroundColor(gfx::Color(0, 0, 0, 1));
        c.setUp(*button);
        window->addSubview(button);
        button->layoutIfNeeded();
        // Renders anew at every call, so each reading shows the state of that moment.
        const auto pixel = [&] { return button->renderImage(1)->pixelAtPoint(c.at); };
        EXPECT_EQ(pixel(), c.normal);
        // In the button this is (60-10, 32-10) = (50, 22), its centre. The finger stays down
        // during the next reading.
        auto finger = TouchDriver::down(*window, {60, 32});
        EXPECT_EQ(pixel(), c.lit);
        TouchDriver::up(finger);
        EXPECT_EQ(pixel(), c.normal);
        // All cases use the same frame, so each button leaves before the next arrives.
        button->removeFromSuperview();
    }

    // A title colour of the highlighted state's own.
    auto button = View::make<Button>(gfx::Rect(10, 10, 100, 44));
    button->setTitle("Spill");
    button->setTitleColor(gfx::Color(1, 0, 0, 1), ControlState::Highlighted);
    window->addSubview(button);
    button->layoutIfNeeded();
    // Counts nearly opaque, strongly red pixels. The thresholds leave out the faint edges of the
    // letters, and the count is 0 as long as the title has its normal colour.
    const auto reds = [&] {
        const auto image = button->renderImage(1);
        int n = 0;
        for (const auto& p : image->pixels()) n += p.a > 200 && p.r > 200 && p.g < 60 && p.b < 60;
        return n;
    };
    EXPECT_EQ(reds(), 0);
    auto finger = TouchDriver::down(*window, {60, 32});
    EXPECT_GT(reds(), 20) << "the title drawn in red";
    TouchDriver::up(finger);
    EXPECT_EQ(reds(), 0);
}

TEST_F(ControlTest, ALabelReportsItsFirstRunsFontOnceAttributedTextIsSet) {
    auto label = View::make<Label>();
    const gfx::Font ten = gfx::Font::named("OpenSans", 10).value();
    label->setFont(ten);
    // With no runs there is no first font to report, so the label falls back on its own.
    label->setAttributedText(gfx::AttributedString());
    EXPECT_EQ(label->font(), ten) << "empty: the label's own font";
    gfx::AttributedString s;
    gfx::TextAttributes big;
    big.font = gfx::Font::named("OpenSans-Semibold", 12).value();
    s.append("Nå: ", big);
    gfx::TextAttributes other;
    other.font = gfx::Font::named("OpenSans-Bold", 20).value();
    s.append("Dagsnytt", other);
    label->setAttributedText(s);
    EXPECT_EQ(label->font(), *big.font);
    EXPECT_EQ(label->text(), "Nå: Dagsnytt");
    // Once both runs have the same font nothing tells them apart, and they become one.
    label->setFont(ten);
    ASSERT_EQ(label->attributedText().runs().size(), 1u) << "a font set later covers every run";
    label->setText("plain");
    EXPECT_EQ(label->font(), ten);
    EXPECT_EQ(label->accessibilityLabel(), "plain");
}

TEST_F(ControlTest, LabelSizesFollowLinesAndWidth) {
    auto label = View::make<Label>();
    label->setFont(gfx::Font::named("OpenSans", 14).value());
    label->setText("Ukens beste musikk fra hele landet, hver dag hele dagen");
    // A label has one line unless told otherwise, and then the width of 100 does not limit it.
    const gfx::Size one = label->sizeThatFits({100, 0});
    EXPECT_EQ(one.height, std::ceil(label->font().lineHeight()));
    EXPECT_GT(one.width, 100) << "one line is as wide as the text";
    // Zero means as many lines as the text needs, and now the width does limit it.
    label->setNumberOfLines(0);
    const gfx::Size wrapped = label->sizeThatFits({100, 0});
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 3 * label->font().lineHeight());
    label->setNumberOfLines(2);
    // Rounding comes after the multiplication: a line height of 19.1 would give 39 for two lines,
    // not 2*20 = 40.
    EXPECT_EQ(label->sizeThatFits({100, 0}).height, std::ceil(2 * label->font().lineHeight()));
    label->setFrame(gfx::Rect(5, 5, 100, 0));
    // Wraps within the frame's width of 100 and changes the size only, not the origin.
    label->sizeToFit();
    EXPECT_EQ(label->frame().origin, (gfx::Point{5, 5}));
    EXPECT_EQ(label->frame().height(), std::ceil(2 * label->font().lineHeight()));
    // Empty text takes no room at all, not even the height of a line.
    label->setText("");
    EXPECT_EQ(label->intrinsicContentSize(), (gfx::Size{0, 0}));
}

TEST_F(ControlTest, SwitchesAndTextFields) {
    auto toggle = View::make<Switch>();
    window->addSubview(toggle);
    std::vector<bool> values;
    // The handler reads the switch itself, so the values also show that it has changed before the
    // event goes out.
    toggle->addTarget(this, [&](Control& c) { values.push_back(static_cast<Switch&>(c).isOn()); }, ControlEvent::ValueChanged);
    TouchDriver::tap(*toggle);
    TouchDriver::tap(*toggle);
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    toggle->setOn(true);
    EXPECT_EQ(values.size(), 2u) << "setting it in code sends nothing";

    auto field = View::make<TextField>(gfx::Rect(0, 100, 200, 30));
    window->addSubview(field);
    std::vector<std::string> log;
    // Returning false refuses the change: "x" is neither inserted nor reported, and no "changed"
    // entry follows.
    field->should_change_characters = [&](TextField&, std::size_t, std::size_t, const std::string& s) { return s != "x"; };
    field->should_return = [&](TextField&) { log.push_back("return"); return true; };
    field->addTarget(this, [&](Control&) { log.push_back("began"); }, ControlEvent::EditingDidBegin);
    field->addTarget(this, [&](Control& c) { log.push_back("changed " + static_cast<TextField&>(c).text()); },
                     ControlEvent::EditingChanged);
    field->addTarget(this, [&](Control&) { log.push_back("ended"); }, ControlEvent::EditingDidEnd);
    EXPECT_FALSE(field->insertText("p")) << "not editing yet";
    // The tap starts the editing, which is what lets the next insertions through and logs "began".
    TouchDriver::tap(*field);
    EXPECT_TRUE(field->isFirstResponder());
    field->insertText("p");
    field->insertText("x");
    field->insertText("ø");
    // Removes the whole "ø", though it is two bytes in UTF-8, so the text is "p" again.
    field->deleteBackward();
    field->pressReturn();
    field->resignFirstResponder();
    EXPECT_EQ(log, (std::vector<std::string>{"began", "changed p", "changed pø", "changed p", "return", "ended"}));
    // The field has resigned by now, so the false below is a real refusal to start editing.
    field->should_begin_editing = [](TextField&) { return false; };
    EXPECT_FALSE(field->becomeFirstResponder());
}

}  // namespace
}  // namespace ui
