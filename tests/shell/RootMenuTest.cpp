/*
 * Drives the root shell's sliding menu by taps, drags, swipes and direct calls, then reads back
 * offsets, the highlighted item, the stack root, recorded analytics and accessibility posts. The
 * pan proxy's offset tells closed from open, 270 against 0, and the content and the mini-player
 * move with it. A menu choice either replaces the stack with a new screen or refreshes the one
 * already shown. Much of this is animated or delayed, so the tests step the clock with advance()
 * and check the state on both sides of a deadline.
 */
#include "shell/RootFixture.h"

#include "pages/programs/AllProgramsTableViewController.h"
#include "shell/AboutViewController.h"
#include "shell/AccessibilityButton.h"
#include "shell/ListHeaderView.h"
#include "shell/MenuButtonView.h"
#include "shell/SettingsViewController.h"

#include "core/RuntimeSettings.h"

#include "base/SystemConsole.h"
#include "ui/Accessibility.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace radio {
namespace {

class RootMenuTest : public test::RootFixture {
protected:
    // The item highlighted now, by its title; several or none give "".
    static std::string highlighted() {
        // Titles with a visible background are joined by commas, so two highlighted items would
        // read "Forside,Om appen" and fail a comparison with one title.
        std::string out;
        for (const auto& item : root().menuButtons())
            if (!item->backgound()->isHidden()) out += (out.empty() ? "" : ",") + item->title()->text();
        return out;
    }
    // The offset runs against the menu: 0 is fully open, and the menu's own width, 270, is closed.
    static double menuOffset() { return panView().contentOffset().x; }
    static gfx::Rect barFrame() { return PlayerContainer::shared()->frame(); }
    // The second lets the opening animation end before the state is checked. A failed ASSERT
    // leaves this helper alone; the calling test goes on.
    void openMenu() {
        root().openMenu();
        advance(1);
        ASSERT_TRUE(root().isMenuOpen());
    }
    // A button on the front page, to see whether the content takes taps.
    std::shared_ptr<ui::Button> contentButton(int& presses) {
        // The handler keeps a reference to the caller's counter, so the counter must outlive the
        // button. The button goes into the view of whatever is the stack root at the time of the
        // call, and is lost from the screen if that root is replaced.
        auto button = ui::Button::withType(ui::ButtonType::System);
        button->setFrame(gfx::Rect(100, 300, 120, 44));
        button->setTitle(std::string("Innhold"));
        button->addTarget(this, [&presses](ui::Control&) { ++presses; }, ui::ControlEvent::TouchUpInside);
        stackRoot()->view()->addSubview(button);
        return button;
    }
};

TEST_F(RootMenuTest, AtStartTheMenuIsClosedOverTheFrontPageAlone) {
    EXPECT_TRUE(root().readyForDisplay());
    EXPECT_TRUE(rootIs<FrontPageViewController>());
    EXPECT_EQ(root().currentFrontPageViewController(), stackRoot());
    EXPECT_FALSE(root().isMenuOpen());
    EXPECT_EQ(menuOffset(), panView().frame().width());
    EXPECT_EQ(panView().frame().width(), root().menu()->frame().width()) << "the pan proxy is as wide as the menu";
    EXPECT_EQ(root().scrollView()->contentOffset().x, menuOffset());
    EXPECT_EQ(highlighted(), "Forside");

    // The menu items in their shown order, the version line under them.
    std::vector<std::string> shown;
    // The cast passes over subviews that are not menu items, so the list holds just the titles, in
    // subview order.
    for (const auto& view : root().menuscroll()->subviews())
        if (auto item = std::dynamic_pointer_cast<MenuButtonView>(view)) shown.push_back(item->title()->text());
    EXPECT_EQ(shown, (std::vector<std::string>{"Forside", "Alle programmer", "Innstillinger", "Gi tilbakemelding", "Om appen"}));
    // menuButtons() has its own order: its last entry is the feedback item, while the last one
    // shown is "Om appen". Code that needs the visual order must go by the subviews, as above.
    EXPECT_EQ(root().menuButtons().back()->title()->text(), "Gi tilbakemelding");
    auto version = root().bundleVersion();
    EXPECT_EQ(version->text(), "Versjon: 1.0.0 (1)\n");
    EXPECT_EQ(version->alpha(), 0.4);
    EXPECT_EQ(version->frame().x(), 25);
    // Five items of 52 points and a gap of 20 put the version line at y = 280.
    EXPECT_EQ(version->frame().y(), 5 * 52 + 20);
    // The width is the menu's 270 plus 375 for the content, 645 in all, so scrolling by 270 takes
    // the menu out of sight.
    EXPECT_EQ(root().scrollView()->contentSize(), (gfx::Size{270 + 375, 667}));
    // Passes if the title is no accessibility element or if it is hidden; either way VoiceOver
    // does not read it beside the button, which carries the same label.
    EXPECT_FALSE(root().fpButton()->title()->isAccessibilityElement() &&
                 !root().fpButton()->title()->accessibilityElementsHidden());
    EXPECT_EQ(root().fpButton()->btn()->accessibilityLabel(), std::optional<std::string>("Forside"));

    // The mini-player at the bottom, across the screen, at x = 0.
    EXPECT_EQ(PlayerContainer::shared()->superview(), root().view().get());
    EXPECT_EQ(barFrame().x(), 0);
    EXPECT_EQ(barFrame().maxY(), root().view()->frame().height());
    EXPECT_EQ(barFrame().width(), ui::Screen::main()->bounds().width());

    // The front page's bar: the burger left, cast and search right.
    auto& item = stackRoot()->navigationItem();
    ASSERT_TRUE(item.leftBarButtonItem());
    EXPECT_EQ(item.leftBarButtonItem()->customView()->frame().size, (gfx::Size{50, 38}));
    EXPECT_EQ(root().burgerButton()->accessibilityLabel(), std::optional<std::string>("Meny"));
    ASSERT_TRUE(item.rightBarButtonItem());
    const auto& right = item.rightBarButtonItem()->customView();
    EXPECT_EQ(right->frame().size, (gfx::Size{80, 40}));
    ASSERT_EQ(right->subviews().size(), 2u);
    EXPECT_EQ(right->subviews()[0]->frame(), gfx::Rect(6, 6, 24, 24));
    EXPECT_EQ(right->subviews()[0]->accessibilityLabel(), std::optional<std::string>("chromecast"));
    EXPECT_EQ(right->subviews()[1]->frame(), gfx::Rect(40, 0, 40, 40));
    EXPECT_EQ(right->subviews()[1]->accessibilityLabel(), std::optional<std::string>("Søk"));
    EXPECT_FALSE(nav().isNavigationBarHidden());
}

TEST_F(RootMenuTest, DraggingFromTheLeftStripOpensTheMenuAndTheContentFollows) {
    int presses = 0;
    auto button = contentButton(presses);
    auto& strip = *root().panRecognizerContainer();
    EXPECT_EQ(strip.frame(), gfx::Rect(270, 60, 30, 1024));
    // The finger moves 200 points, short of the menu's 270. Without snapping the offset would stop
    // at 70, so the 0 expected below shows that the menu finishes the move by itself.
    ASSERT_TRUE(ui::TouchDriver::drag(strip, {15, 200}, {215, 200}));
    advance(1);
    EXPECT_TRUE(root().isMenuOpen());
    EXPECT_EQ(menuOffset(), 0) << "snaps fully open";
    EXPECT_EQ(root().scrollView()->contentOffset().x, 0);
    EXPECT_EQ(barFrame().x(), 270) << "the mini-player moves with the content";

    // The veil over the content and the mini-player; neither takes taps.
    ASSERT_TRUE(root().darkView());
    EXPECT_EQ(root().darkView()->superview(), root().view().get());
    EXPECT_EQ(root().darkView()->frame().x(), 270);
    EXPECT_EQ(root().darkView()->alpha(), 0.03);
    EXPECT_FALSE(root().darkView()->isUserInteractionEnabled());
    EXPECT_FALSE(PlayerContainer::shared()->isUserInteractionEnabled());
    EXPECT_FALSE(ui::TouchDriver::tap(*button));
    EXPECT_EQ(presses, 0);

    // While open a drag anywhere on the root view moves the menu.
    ASSERT_TRUE(ui::TouchDriver::drag(*root().menu(), {200, 400}, {20, 400}));
    advance(1);
    EXPECT_FALSE(root().isMenuOpen());
    EXPECT_EQ(menuOffset(), 270);
    EXPECT_EQ(barFrame().x(), 0);
    // Closing takes the veil out of the view tree, while the root still hands out the view object;
    // test its superview, not the pointer, to see whether it is shown.
    EXPECT_EQ(root().darkView()->superview(), nullptr);
    EXPECT_TRUE(PlayerContainer::shared()->isUserInteractionEnabled());
    EXPECT_TRUE(ui::TouchDriver::tap(*button));
    EXPECT_EQ(presses, 1);
}

TEST_F(RootMenuTest, APushedScreenOrSearchKeepsTheMenuFromBeingDraggedButTheBurgerStillOpensIt) {
    auto detail = ui::ViewController::make();
    nav().pushViewController(detail, false);
    advance(1);
    EXPECT_FALSE(root().panRecognizerContainer()->isUserInteractionEnabled());
    EXPECT_TRUE(nav().isNavigationBarHidden()) << "pushed screens show no navigation bar";
    // The drag's own result is left unchecked, since what matters is that the menu stays closed
    // afterwards.
    ui::TouchDriver::drag(*root().view(), {15, 300}, {215, 300});
    advance(1);
    EXPECT_FALSE(root().isMenuOpen());
    nav().popViewControllerAnimated(false);
    advance(1);
    EXPECT_TRUE(root().panRecognizerContainer()->isUserInteractionEnabled());

    root().search();
    advance(1);
    ASSERT_TRUE(root().isShowingSearch());
    EXPECT_FALSE(root().panRecognizerContainer()->isUserInteractionEnabled());
    // The disabled strip stops drags but not this call, so the menu can still be reached from the
    // search screen.
    root().toggleMenuOpen();  // the burger's action
    advance(1);
    EXPECT_TRUE(root().isMenuOpen());
}

TEST_F(RootMenuTest, TheBurgerAndTheNavigationBarSwipesOpenAndClose) {
    ASSERT_TRUE(test::tap("Meny"));
    advance(0.3);
    EXPECT_TRUE(root().isMenuOpen());
    EXPECT_TRUE(base::SystemConsole::contains("Toggle menu"));
    ASSERT_TRUE(test::tap("Meny"));
    advance(0.3);
    EXPECT_FALSE(root().isMenuOpen());

    auto& bar = nav().navigationBar();
    ASSERT_TRUE(ui::TouchDriver::swipe(bar, ui::SwipeDirection::Right));
    advance(1);
    EXPECT_TRUE(root().isMenuOpen());
    // A quick flick to the left over the part of the bar still on the screen.
    ASSERT_TRUE(ui::TouchDriver::drag(bar, {80, 22}, {-40, 22}, 0.1, 5));
    advance(1);
    EXPECT_FALSE(root().isMenuOpen());
}

TEST_F(RootMenuTest, EachMenuChoiceReplacesTheStackWithOneNewScreen) {
    // The class is held by reference because the check below compares addresses of class objects.
    // The order of the cases matters: the test starts on the front page, so "Forside" must come
    // last, or choosing it would refresh the screen instead of replacing it.
    struct Case {
        std::string item;
        const ui::ControllerClass& screen;
        std::vector<std::string> recorded;
    } cases[] = {
        {"Innstillinger", SettingsViewController::controllerClass(), {"screen Settings"}},
        {"Alle programmer", AllProgramsTableViewController::controllerClass(), {"screen All-programs"}},
        {"Om appen", AboutViewController::controllerClass(), {"screen About-the-app"}},
        // The new front page records its first page and then itself.
        {"Forside", FrontPageViewController::controllerClass(), {"screen Live-radio", "screen Frontpage"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        auto before = analytics().size();
        // The shared pointer keeps the old screen alive, so a new one cannot be allocated at the
        // same address and be mistaken for it.
        auto old = stackRoot();
        nav().pushViewController(ui::ViewController::make(), false);  // a detail screen goes as well
        advance(1);
        openMenu();
        ASSERT_TRUE(test::tap(c.item));
        EXPECT_EQ(highlighted(), c.item);

        // The content below the navigation bar turns dark grey within 0.2 s,
        // and the old screen's right item and title view go.
        const auto& panel = root().transitionView();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->superview(), root().scrollView().get());
        EXPECT_EQ(panel->frame().origin, (gfx::Point{270, 64}));
        EXPECT_EQ(panel->backgroundColor(), gfx::Color::white(0.2, 1));
        EXPECT_EQ(panel->alpha(), 1);
        EXPECT_EQ(animationDuration(*panel, "opacity"), 0.2);
        EXPECT_EQ(nav().visibleViewController()->navigationItem().rightBarButtonItem(), nullptr);

        // The two steps bracket the replacement: at 0.39 s after the tap the old screen is still
        // there, at 0.41 s the new one must be. Changing the delay in the shell means moving both
        // numbers.
        advance(0.39);
        EXPECT_EQ(stackRoot(), old) << "the screen is replaced once the menu has closed";
        advance(0.02);
        ASSERT_EQ(nav().viewControllers().size(), 1u);
        // Comparing the class objects demands the exact class; a subclass would not pass.
        EXPECT_EQ(&stackRoot()->isa(), &c.screen);
        EXPECT_NE(stackRoot(), old);
        EXPECT_FALSE(root().isMenuOpen());
        if (&c.screen != &FrontPageViewController::controllerClass()) {
            EXPECT_FALSE(nav().isNavigationBarHidden()) << "shown again for the new screen";
        }
        EXPECT_EQ(analyticsAfter(before), c.recorded);
        // The panel has to be gone 0.71 s after the tap, 0.3 s after the new screen was seen in
        // place.
        advance(0.3);
        EXPECT_EQ(panel->superview(), nullptr) << "faded out and removed";
        advance(1);
        ASSERT_TRUE(stackRoot()->navigationItem().leftBarButtonItem()) << "every stack root gets the burger";
    }
    EXPECT_EQ(root().currentFrontPageViewController(), stackRoot());
}

TEST_F(RootMenuTest, ChoosingTheScreenAlreadyShownRefreshesItInsteadOfReplacingIt) {
    auto front = stackRoot();
    auto before = analytics().size();
    // The first tap on an item brings its screen up and the second must leave it in place.
    // "Forside" is the exception: its screen is there from the start, so both taps refresh. Eight
    // taps therefore give three replacements and three recorded screens.
    for (const char* item : {"Forside", "Innstillinger", "Alle programmer", "Om appen"}) {
        SCOPED_TRACE(item);
        openMenu();
        ASSERT_TRUE(test::tap(item));
        advance(2);
        auto shown = stackRoot();
        openMenu();
        ASSERT_TRUE(test::tap(item));
        // Two outcomes are accepted: no panel was made yet, or one from an earlier replacement
        // remains but is off the screen.
        EXPECT_EQ(root().transitionView() ? root().transitionView()->superview() : nullptr, nullptr);
        advance(2);
        EXPECT_EQ(stackRoot(), shown);
        EXPECT_FALSE(root().isMenuOpen());
        EXPECT_EQ(highlighted(), item);
    }
    // One screen view per replacement (the first front page was not replaced), none per refresh.
    EXPECT_EQ(analyticsAfter(before),
              (std::vector<std::string>{"screen Settings", "screen All-programs", "screen About-the-app"}));
    EXPECT_NE(stackRoot(), front);
}

TEST_F(RootMenuTest, PopToFrontpageReturnsTheShownFrontPageToItsFirstPage) {
    auto front = std::static_pointer_cast<FrontPageViewController>(stackRoot());
    auto paging = front->pagingScrollView();
    // A width of 1126 leaves 751 points to scroll past a page of 375, so the offset of 750, the
    // third page, is within range and is not cut back.
    paging->setContentSize({3 * 375 + 1, 100});
    paging->setContentOffset({750, 0});
    openMenu();
    ASSERT_TRUE(test::tap("Forside"));  // a nil sender keeps the page
    advance(1);
    EXPECT_EQ(paging->contentOffset().x, 750);
    // Unlike the menu item, this call also scrolls back to the first page, and it keeps the same
    // front page object.
    root().popToFrontpage();
    advance(1);
    EXPECT_EQ(stackRoot(), front);
    EXPECT_EQ(paging->contentOffset().x, 0);
}

TEST_F(RootMenuTest, FeedbackOpensTheLinkLeavesTheMenuOpenAndIsHighlighted) {
    openMenu();
    ASSERT_TRUE(test::tap("Gi tilbakemelding"));
    advance(1);
    EXPECT_EQ(ui::Application::shared()->openedURLs(), (std::vector<std::string>{RuntimeSettings::feedbackLink()}));
    EXPECT_TRUE(root().isMenuOpen());
    // The highlight follows the tapped item, not the screen: the front page is still the stack
    // root here.
    EXPECT_EQ(highlighted(), "Gi tilbakemelding");
    EXPECT_TRUE(rootIs<FrontPageViewController>());
}

TEST_F(RootMenuTest, TheBurgerIgnoresTapsForASecondAfterTheMenuClosesOnAChoice) {
    openMenu();
    // The first choice puts the programme list in place. Only then does the second choice refresh,
    // so that the burger under test is not exchanged along with its screen.
    root().allPrograms(nullptr);
    advance(2);
    openMenu();
    root().allPrograms(nullptr);  // the same screen: refreshed, the same burger
    // Cleared after the choice, so the message looked for below cannot be left over from the
    // earlier opening and closing.
    base::SystemConsole::clear();
    advance(0.5);
    // Half a second after the choice the tap has no effect on the menu and just leaves the console
    // message. The same call made one second after the choice opens it.
    root().toggleMenuOpen();
    EXPECT_TRUE(base::SystemConsole::contains("Accessibilityelements hidden"));
    advance(0.5);
    EXPECT_FALSE(root().isMenuOpen());
    root().toggleMenuOpen();
    advance(0.5);
    EXPECT_TRUE(root().isMenuOpen());
}

TEST_F(RootMenuTest, WithVoiceOverTheMenuShieldsTheScreenAndMovesTheFocus) {
    ui::Accessibility::setVoiceOverRunning(true);
    // Posts made while the fixture started are dropped, so the counts below cover the opening of
    // the menu alone.
    ui::Accessibility::clearPosted();
    auto front = std::static_pointer_cast<FrontPageViewController>(stackRoot());
    root().openMenu();
    // Read before the clock moves: the burger is hidden just for the first second, while the focus
    // goes to the menu, and a later check would miss it.
    EXPECT_TRUE(root().burgerButton()->accessibilityElementsHidden());
    EXPECT_TRUE(front->pagingScrollView()->accessibilityElementsHidden());
    auto posted = ui::Accessibility::posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].notification, ui::AccessibilityNotification::ScreenChanged);
    EXPECT_EQ(posted[0].element.lock(), root().fpButton());
    advance(1);
    EXPECT_FALSE(root().burgerButton()->accessibilityElementsHidden()) << "visible to VoiceOver again after a second";

    root().closeMenu();
    // The content is given back to VoiceOver as closeMenu() is called, without waiting for the
    // animation.
    EXPECT_FALSE(front->pagingScrollView()->accessibilityElementsHidden());
    advance(1);

    // On other roots the focus goes to their own item.
    root().settings(nullptr);
    advance(2);
    ui::Accessibility::clearPosted();
    root().openMenu();
    ASSERT_EQ(ui::Accessibility::posted().size(), 1u);
    EXPECT_EQ(ui::Accessibility::posted()[0].element.lock(), root().settingsButton());
    // Here the root's whole view is hidden; on the front page it was the paging scroll view.
    EXPECT_TRUE(stackRoot()->view()->accessibilityElementsHidden());
}

TEST_F(RootMenuTest, FocusLeavingTheMiniPlayerReturnsToTheBurgerOverTheFrontPage) {
    auto element = ui::View::make<AccessibilityButton>(gfx::Rect(0, 0, 60, 60));
    PlayerContainer::shared()->addSubview(element);
    auto other = ui::View::make(gfx::Rect(0, 0, 10, 10));
    auto front = std::static_pointer_cast<FrontPageViewController>(stackRoot());
    auto frontView = std::static_pointer_cast<ui::ScrollView>(front->view());
    front->pagingScrollView()->setContentSize({1200, 1000});
    // The offset is on the second page, 40 points down. The expected {375, 0} below shows that the
    // page is kept and just the vertical scroll is undone.
    front->pagingScrollView()->setContentOffset({375, 40});

    auto loseFocus = [&] {
        ui::Accessibility::setFocusedElement(element);
        // Clearing between the two focus changes leaves only what the loss of focus posts.
        ui::Accessibility::clearPosted();
        ui::Accessibility::setFocusedElement(other);
    };
    PlayerContainer::shared()->setFullscreenOpening(true);
    loseFocus();
    // The reaction to the lost focus comes 0.05 s later: at 0.04 s the flag is still set, and 0.01
    // s after that it is reset.
    advance(0.04);
    EXPECT_TRUE(PlayerContainer::shared()->fullscreenOpening());
    advance(0.01);
    EXPECT_FALSE(PlayerContainer::shared()->fullscreenOpening());
    EXPECT_TRUE(ui::Accessibility::posted().empty()) << "the bar is opening its player: the focus stays";
    EXPECT_EQ(front->pagingScrollView()->contentOffset(), (gfx::Point{375, 0}));
    // The front page's own view rests at -64, which leaves room for the navigation bar above its
    // content.
    EXPECT_EQ(frontView->contentOffset(), (gfx::Point{0, -64}));

    // The first loss used up the flag, so the same move now sends the focus to the burger.
    loseFocus();
    advance(0.05);
    ASSERT_EQ(ui::Accessibility::posted().size(), 1u);
    EXPECT_EQ(ui::Accessibility::posted()[0].element.lock(), root().burgerButton());

    // Moving on to the bar's right-hand button, the focus stays there.
    ui::Accessibility::setFocusedElement(element);
    ui::Accessibility::clearPosted();
    ASSERT_TRUE(PlayerContainer::shared()->rightAccessibiltyButton());
    // The decision falls after the delay, when the newly focused element is known; one inside the
    // bar keeps the focus.
    ui::Accessibility::setFocusedElement(PlayerContainer::shared()->rightAccessibiltyButton());
    advance(0.05);
    EXPECT_TRUE(ui::Accessibility::posted().empty());

    // Over another root only the bar's flag changes.
    root().settings(nullptr);
    advance(2);
    PlayerContainer::shared()->setFullscreenOpening(true);
    loseFocus();
    advance(0.05);
    EXPECT_TRUE(ui::Accessibility::posted().empty());
    EXPECT_FALSE(PlayerContainer::shared()->fullscreenOpening());
}

TEST_F(RootMenuTest, ReadyForDisplayTurnsOnWhenTheRootIsFirstShown) {
    auto other = ui::ViewController::make<RootViewController>(std::string("RootViewController"));
    std::vector<bool> seen;
    auto subscription = other->readyForDisplayProperty().values().subscribe([&](bool ready) { seen.push_back(ready); });
    other->loadViewIfNeeded();
    // Loading the view is not enough to turn the value on; it takes a window that shows the
    // controller.
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    auto second = ui::Window::makeWithScreenBounds();
    second->setRootViewController(other);
    second->makeKeyAndVisible();
    advance(1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    // Taking the root out and showing it again must add no third value, neither a false nor a
    // repeated true.
    second->setRootViewController(nullptr);
    second->setRootViewController(other);
    advance(1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true})) << "for good";
    // The handler writes to a local vector, so the subscription is ended while that vector still
    // exists.
    subscription.dispose();
}

TEST_F(RootMenuTest, MenuItemsAndListHeadersFromTheirInterfaceFiles) {
    int presses = 0;
    auto item = MenuButtonView::viewWithTitle("Nyheter", [&] { ++presses; });
    EXPECT_TRUE(item->backgound()->isHidden()) << "starts deselected";
    EXPECT_EQ(item->title()->text(), "Nyheter");
    // A press selects the item before or after running its block, and setDisabled() takes the
    // selection away again; the item does both without a root shell around it.
    item->press(*item->btn());
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(item->backgound()->isHidden());
    item->setDisabled();
    EXPECT_TRUE(item->backgound()->isHidden());
    MenuButtonView::viewWithTitle("Tom", nullptr)->press(*item->btn());  // no block: only selected

    auto header = ListHeaderView::viewWithtitle("Nylig spilt");
    EXPECT_EQ(header->title()->text(), "Nylig spilt");
    EXPECT_GT(header->frame().height(), 0);
}

}  // namespace
}  // namespace radio
