/*
 * Checks the error panel inside a window: where its two labels and its button land, how they are
 * styled, and what a tap on the button runs. Each test gets its panel from panel(), which pins it
 * to the four edges of a new host view, so the host's size sets the layout. The fixture holds the
 * window and the latest host, while the panel is held by its host and by the test's own pointer;
 * the last test lets go of these in turn to see the panel go.
 */
#include "Classes/Pages/Discover/ErrorView.h"

#include "ui/Button.h"
#include "ui/LayoutConstraint.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "uikit/HexColor.h"
#include "uikit/YoxLabel.h"

#include "support/RadioTest.h"

#include <string>
#include <vector>

namespace radio {
namespace {

class ErrorViewTest : public test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        test::registerBundleFonts();
        window = ui::Window::makeWithScreenBounds();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        RadioTest::TearDown();
    }
    // A panel with its texts over a host of the size, as a page places it.
    std::shared_ptr<ErrorView> panel(gfx::Size size, const std::string& message = "Vi fikk ikke kontakt med tjenesten.") {
        host = ui::View::make(gfx::Rect({0, 0}, size));
        window->addSubview(host);
        auto p = ui::View::make<ErrorView>(gfx::Rect{});
        p->headerLabel()->setText("Noe gikk galt");
        p->messageLabel()->setText(message);
        p->tryAgainButton()->setTitle("Prøv igjen");
        // Left on, this would turn the panel's zero-size frame into constraints that clash with
        // the four edges activated below.
        p->setTranslatesAutoresizingMaskIntoConstraints(false);
        host->addSubview(p);
        ui::LayoutConstraint::activate({
            p->leftAnchor().constraintEqualTo(host->leftAnchor()),
            p->rightAnchor().constraintEqualTo(host->rightAnchor()),
            p->topAnchor().constraintEqualTo(host->topAnchor()),
            p->bottomAnchor().constraintEqualTo(host->bottomAnchor()),
        });
        // The tests read frames as soon as the panel is returned, so the constraints have to be
        // resolved here.
        host->layoutIfNeeded();
        return p;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> host;
};

TEST_F(ErrorViewTest, TheLinesAndTheButtonKeepTheirPlacesAtAnySize) {
    // For 375x600 the middle is (187.5, 300), so the message is centred at y 280; for 320x140 it
    // is centred at y 50. The gaps between the three views do not shrink with the panel.
    for (gfx::Size size : {gfx::Size{375, 600}, gfx::Size{320, 140}, gfx::Size{900, 300}}) {
        SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        auto p = panel(size, "En lang melding om hva som gikk galt, som står på én linje uansett hvor smalt panelet er");
        const gfx::Rect header = p->headerLabel()->frame(), message = p->messageLabel()->frame(),
                        button = p->tryAgainButton()->frame();
        const double midX = size.width / 2, midY = size.height / 2;
        EXPECT_EQ(message.midX(), midX);
        EXPECT_EQ(message.midY(), midY - 20);
        EXPECT_EQ(header.midX(), midX);
        EXPECT_EQ(header.maxY(), message.y() - 10);
        EXPECT_EQ(button.midX(), midX);
        EXPECT_EQ(button.y(), message.maxY() + 40);
        EXPECT_EQ(button.height(), 40);
        // 80 is the left and right content inset of 40 each, which the style test reads directly.
        EXPECT_EQ(button.width(), p->tryAgainButton()->titleLabel()->intrinsicContentSize().width + 80)
            << "40 points of room on either side of the title";
        EXPECT_EQ(p->messageLabel()->displayedLineCount(), 1);
        EXPECT_FALSE(p->messageLabel()->isTruncated());
        // The window serves all three sizes, so each host is taken off before panel() puts on the
        // next.
        host->removeFromSuperview();
    }
}

TEST_F(ErrorViewTest, ThePanelIsStyledAsAPillOnNothing) {
    auto p = panel({375, 600});
    EXPECT_FALSE(p->backgroundColor()) << "only its content is seen";
    const auto& button = *p->tryAgainButton();
    EXPECT_EQ(button.layer()->cornerRadius(), 20);
    EXPECT_TRUE(button.clipsToBounds());
    EXPECT_EQ(button.layer()->borderWidth(), 1);
    EXPECT_EQ(button.layer()->borderColor(), HexColor::initWithHexString("#2f2f2f"));
    EXPECT_EQ(button.contentEdgeInsets(), (gfx::EdgeInsets{0, 40, 0, 40}));
    EXPECT_EQ(button.titleColorForState(ui::ControlState::Normal), HexColor::initWithHexString("#040404"));
    EXPECT_EQ(button.titleLabel()->font().pointSize(), 12);
    for (const ui::Label* label : {static_cast<ui::Label*>(p->headerLabel().get()), static_cast<ui::Label*>(p->messageLabel().get())}) {
        EXPECT_EQ(label->textColor(), HexColor::initWithHexString("#414445"));
        EXPECT_EQ(label->font().pointSize(), 12);
        EXPECT_EQ(label->numberOfLines(), 1);
    }
    EXPECT_TRUE(p->initWithCoder()) << "an interface file cannot make one";
}

TEST_F(ErrorViewTest, TryAgainRunsTheActionSetAtTheTimeOfTheTap) {
    auto p = panel({375, 600});
    ASSERT_TRUE(ui::TouchDriver::tap(*p->tryAgainButton())) << "before any action is set: nothing happens";
    std::vector<std::string> log;
    p->setOnTryAgain([&] { log.push_back("first"); });
    p->setOnTryAgain([&] { log.push_back("second"); });
    ASSERT_TRUE(ui::TouchDriver::tap(*p->tryAgainButton()));
    EXPECT_EQ(log, std::vector<std::string>{"second"});

    // An owner that went away leaves its action doing nothing, and the panel goes with its last holder.
    std::weak_ptr<ErrorView> weak = p;
    // The host goes first, from the window and then from the fixture, since it holds the panel as
    // a subview. If the button's action held the panel strongly, the two would keep each other and
    // expired() would be false.
    host->removeFromSuperview();
    host.reset();
    p.reset();
    EXPECT_TRUE(weak.expired()) << "the button's action does not keep the panel";
}

}  // namespace
}  // namespace radio
