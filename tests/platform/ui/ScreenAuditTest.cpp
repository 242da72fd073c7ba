/*
 * Builds small screens that break a rule of ScreenAudit, or only seem to, and checks which
 * findings the audit gives. The fixture sets the screen's size and scale, registers the fonts and
 * makes a white window; its helpers add views below that window, and audit() runs over the whole
 * of it. checks() reduces the findings to the names of their checks, while ScreenAudit::report
 * turns them into text, which is empty when nothing is found. Frames matter to the point, since a
 * stray overlap or a text that does not fit would add a finding of its own.
 */
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScreenAudit.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include "base/FileSystem.h"
#include "gfx/FontRegistry.h"
#include "gfx/Image.h"
#include "support/RadioTest.h"

#include <functional>

namespace ui {
namespace {

using gfx::Rect;

class ScreenAuditTest : public radio::test::RadioTest {
public:
    void SetUp() override {
        RadioTest::SetUp();
        radio::test::registerBundleFonts();
        // Set before fresh(), because the window takes its size from the screen. The scale also
        // decides the resolution cases: at 2, 100 points are 200 pixels of the screen.
        Screen::main()->setBounds(Rect(0, 0, 375, 667));
        Screen::main()->setScale(2);
        fresh();
    }
    // Swaps the fixture's window for an empty one, so a test can build several screens in turn.
    // The white ground gives dark text enough contrast. What lies outside the window, such as
    // registered fonts, is not reset here.
    void fresh() {
        window = Window::makeWithScreenBounds();
        window->setBackgroundColor(gfx::Color::whiteColor());
        window->makeKeyAndVisible();
    }
    // Later siblings lie in front of earlier ones, and their order also gives the numbers in a
    // finding's path, so the order of the add calls is part of a test.
    template <class T = View>
    std::shared_ptr<T> add(View& parent, Rect frame) {
        auto v = View::make<T>(frame);
        parent.addSubview(v);
        return v;
    }
    // The font is looked up by name, so the bundle fonts have to be registered by then. At 17
    // points a line fits a height of 24 but not 10.
    std::shared_ptr<Label> label(View& parent, Rect frame, const std::string& text, double size = 17) {
        auto l = add<Label>(parent, frame);
        l->setFont(gfx::Font::named("OpenSans", size).value());
        l->setText(text);
        return l;
    }
    std::shared_ptr<Button> button(View& parent, Rect frame, const std::string& title) {
        auto b = add<Button>(parent, frame);
        b->setTitle(title);
        b->setTitleColor(gfx::Color::black());
        return b;
    }
    static gfx::ImagePtr picture(int w, int h, double scale = 1, gfx::Pixel p = {40, 40, 40, 255}) {
        return gfx::Image::filled(w, h, p, scale);
    }
    std::shared_ptr<ImageView> imageView(View& parent, Rect frame, gfx::ImagePtr image, ContentMode mode) {
        auto v = add<ImageView>(parent, frame);
        v->setImage(std::move(image));
        v->setContentMode(mode);
        return v;
    }
    std::vector<ScreenAudit::Finding> audit(const std::vector<ScreenAudit::Exception>& exceptions = {}) {
        return ScreenAudit::run(*window, exceptions);
    }
    std::vector<std::string> checks() {
        std::vector<std::string> out;
        for (auto& f : audit()) out.push_back(f.check);
        return out;
    }
    // A null result means success. The assertion leaves only this function, so after a failure the
    // calling case goes on.
    static void registerFallback() {
        const std::string path = base::FileSystem::join(RADIO_TEST_BUNDLE_DIR, "fallback-fonts/DejaVuSans.ttf");
        ASSERT_EQ(gfx::FontRegistry::shared()->registerFallbackFontFile(path), nullptr) << path;
    }
    std::shared_ptr<Window> window;
};

// Each check on a small screen that fails it, and the same screen mended.
TEST_F(ScreenAuditTest, EachCheckFailsItsScreenAndPassesItMended) {
    using Build = std::function<void(ScreenAuditTest&, bool mended)>;
    struct Case {
        const char* name;
        std::vector<std::string> found;
        Build build;
    };
    const Case cases[] = {
        {"two buttons on one place", {"overlap"},
         [](ScreenAuditTest& t, bool mended) {
             t.button(*t.window, Rect(20, 100, 60, 60), "A");
             t.button(*t.window, Rect(mended ? 90 : 50, 100, 60, 60), "B");
         }},
        {"two texts on one line", {"overlap"},
         [](ScreenAuditTest& t, bool mended) {
             t.label(*t.window, Rect(20, 100, 200, 24), "Morgen");
             t.label(*t.window, Rect(20, mended ? 130 : 110, 200, 24), "Kveld");
         }},
        {"a text over a button's image; mended, under a clear button", {"overlap"},
         [](ScreenAuditTest& t, bool mended) {
             auto b = t.add<Button>(*t.window, Rect(20, 100, 60, 60));
             // Named in both builds, so that the missing title does not bring in the label check
             // as well.
             b->setAccessibilityLabel("Spill av");
             if (!mended) b->setImage(picture(88, 88, 2, {230, 230, 230, 255}));
             t.label(*t.window, Rect(30, 110, 120, 24), "Klokka");
         }},
        {"a symbol the font lacks, then drawn from the fallback face", {"glyphs"},
         [](ScreenAuditTest& t, bool mended) {
             // The screen without the fallback has to be built and checked first: the face goes
             // into the shared registry, and fresh() does not take it out again.
             if (mended) registerFallback();
             t.label(*t.window, Rect(20, 100, 200, 24), "\u2261 Liste");
         }},
        {"a text taller than its label", {"clipped"},
         [](ScreenAuditTest& t, bool mended) { t.label(*t.window, Rect(20, 100, 200, mended ? 24 : 10), "Nyheter"); }},
        {"a text cut by a clipping view", {"clipped"},
         [](ScreenAuditTest& t, bool mended) {
             // The label is 200 points wide and does not shorten its text; the cut comes from its
             // parent, which shows 100 points of it, or all when 220 wide.
             auto clip = t.add(*t.window, Rect(20, 100, mended ? 220 : 100, 30));
             clip->setClipsToBounds(true);
             t.label(*clip, Rect(0, 0, 200, 24), "Nyheter fra distriktet");
         }},
        {"a label that shortens its text, then on purpose", {"truncated"},
         [](ScreenAuditTest& t, bool mended) {
             t.label(*t.window, Rect(20, 100, 80, 24), "Nyheter fra distriktet")->setTruncatesOnPurpose(mended);
         }},
        {"a picture stretched, then fitted (a strip stretches freely)", {"proportions"},
         [](ScreenAuditTest& t, bool mended) {
             t.imageView(*t.window, Rect(20, 100, 100, 100), picture(400, 200, 2),
                         mended ? ContentMode::ScaleAspectFit : ContentMode::ScaleToFill);
             // Stretched from 1 by 2 pixels to 300 by 1 points in both builds and expected in
             // neither result, so the check has to let such strips pass.
             t.imageView(*t.window, Rect(20, 300, 300, 1), picture(1, 2, 2), ContentMode::ScaleToFill);
         }},
        {"a picture of far more pixels than drawn", {"resolution"},
         [](ScreenAuditTest& t, bool mended) {
             // 100 points are 200 screen pixels: 400 is twice what is drawn and passes, 1000 is
             // five times and does not.
             t.imageView(*t.window, Rect(20, 100, 100, 100), mended ? picture(400, 400) : picture(1000, 1000),
                         ContentMode::ScaleToFill);
         }},
        {"a picture blown up", {"resolution"},
         [](ScreenAuditTest& t, bool mended) {
             t.imageView(*t.window, Rect(20, 100, 100, 100), mended ? picture(200, 200) : picture(20, 20),
                         ContentMode::ScaleToFill);
         }},
        {"grey text on grey", {"contrast"},
         [](ScreenAuditTest& t, bool mended) {
             auto panel = t.add(*t.window, Rect(0, 100, 375, 60));
             panel->setBackgroundColor(gfx::Color::fromRGBA8(0x66, 0x66, 0x66));
             t.label(*panel, Rect(20, 10, 200, 24), "Direkte")
                 ->setTextColor(mended ? gfx::Color::whiteColor() : gfx::Color::fromRGBA8(0x77, 0x77, 0x77));
         }},
        {"black text over a dark picture drawn behind it", {"contrast"},
         [](ScreenAuditTest& t, bool mended) {
             // 750 by 200 pixels at scale 2 fill the 375 by 100 points exactly, so neither
             // proportions nor resolution adds a finding. The ground of the text is the picture
             // here, not a background colour.
             t.imageView(*t.window, Rect(0, 100, 375, 100), picture(750, 200, 2, mended ? gfx::Pixel{250, 250, 250, 255} : gfx::Pixel{20, 20, 20, 255}),
                         ContentMode::ScaleToFill);
             t.label(*t.window, Rect(20, 130, 200, 24), "Direkte");
         }},
        {"a small button", {"hit-region"},
         [](ScreenAuditTest& t, bool mended) { t.button(*t.window, Rect(20, 100, mended ? 44 : 30, mended ? 44 : 30), "X"); }},
        {"a button VoiceOver cannot name", {"label"},
         [](ScreenAuditTest& t, bool mended) {
             auto b = t.add<Button>(*t.window, Rect(20, 100, 60, 60));
             b->setImage(picture(88, 88, 2));
             if (mended) b->setAccessibilityLabel("Spill av");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        c.build(*this, false);
        EXPECT_EQ(checks(), c.found) << ScreenAudit::report(audit());
        fresh();
        c.build(*this, true);
        EXPECT_EQ(ScreenAudit::report(audit()), "");
    }
}

TEST_F(ScreenAuditTest, EachLineNamesTheViewWhatIsWrongAndTheMeasuredValue) {
    button(*window, Rect(20, 100, 30, 30), "X");
    auto panel = add(*window, Rect(0, 200, 375, 60));
    panel->setBackgroundColor(gfx::Color::fromRGBA8(0x66, 0x66, 0x66));
    label(*panel, Rect(20, 10, 200, 24), "Direkte")->setTextColor(gfx::Color::fromRGBA8(0x77, 0x77, 0x77));
    label(*window, Rect(20, 300, 80, 24), "Nyheter fra distriktet");
    imageView(*window, Rect(20, 400, 100, 50), picture(100, 100, 1), ContentMode::ScaleToFill);
    // A path counts from the window, 0, by place among the siblings: the panel is 0.1 and its
    // label 0.1.0. The contrast line comes last though its view was added before 0.2, so the lines
    // do not follow the order of adding. The square picture is drawn twice as wide as high, hence
    // 100 % too wide.
    EXPECT_EQ(ScreenAudit::report(audit()),
              "hit-region: Button \"X\" 0.0: 30x30 pt, below 44x44 pt\n"
              "truncated: Label \"Nyheter fra distriktet\" 0.2: shows \"Nyheter…\" of \"Nyheter fra distriktet\" (1 line)\n"
              "proportions: ImageView 0.3: a 100x100 px picture drawn 100x50 pt, 100 % too wide\n"
              "contrast: Label \"Direkte\" 0.1.0: 1.28:1 (text #777777 on #666666), below 4.5:1 for text of 17 pt\n");
}

// Large text (18 pt, or 14 pt bold) needs 3:1, other text 4.5:1: grey
// #8A8A8A on white reaches about 3.4:1.
TEST_F(ScreenAuditTest, LargeTextNeedsLessContrast) {
    // At about 3.4:1 the colour passes for large text alone: 24 points is large, 17 is not, and at
    // 14 points Bold counts as bold where Semibold does not.
    const struct {
        const char* font;
        double size;
        bool passes;
    } cases[] = {{"OpenSans", 24, true}, {"OpenSans", 17, false}, {"OpenSans-Bold", 14, true}, {"OpenSans-Semibold", 14, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.size));
        fresh();
        auto l = label(*window, Rect(20, 100, 300, 40), "Direkte");
        l->setFont(gfx::Font::named(c.font, c.size).value());
        l->setTextColor(gfx::Color::fromRGBA8(0x8A, 0x8A, 0x8A));
        EXPECT_EQ(checks().empty(), c.passes) << ScreenAudit::report(audit());
    }
}

// Faded text is measured as drawn: the label's and its parents' opacity
// blend its colour into what lies behind.
TEST_F(ScreenAuditTest, TextIsMeasuredWithItsOpacity) {
    auto panel = add(*window, Rect(0, 100, 375, 60));
    auto l = label(*panel, Rect(20, 10, 200, 24), "Direkte");
    EXPECT_TRUE(checks().empty());
    // Black at 0.3 over white comes out near #B3B3B3, about 2.1:1. The fading sits on the parent,
    // which has no background set, so the white window lies behind the text.
    panel->setAlpha(0.3);
    EXPECT_EQ(checks(), std::vector<std::string>{"contrast"});
    l->setEnabled(false);
    EXPECT_TRUE(checks().empty()) << "a disabled text is exempt";
}

TEST_F(ScreenAuditTest, WhatAPersonCannotSeeOrReachIsLeftAlone) {
    // Off the screen, behind an opaque panel, hidden, in a list scrolled
    // half out of sight (also where the list ends with a clipping screen at
    // the screen's edge), under a view that takes no touches.
    button(*window, Rect(400, 100, 20, 20), "A");
    // B lies at y 100 to 120, wholly behind the white panel from 90 to 140 that is added after it.
    // At 20 by 20 it would otherwise be too small, as would A, C and D.
    button(*window, Rect(20, 100, 20, 20), "B");
    add(*window, Rect(0, 90, 375, 50))->setBackgroundColor(gfx::Color::whiteColor());
    button(*window, Rect(20, 200, 20, 20), "C")->setHidden(true);
    auto list = add<ScrollView>(*window, Rect(0, 300, 375, 100));
    list->setContentSize({375, 1000});
    list->setContentOffset({0, 10});
    label(*list, Rect(20, 0, 200, 24), "Halvt ute");
    auto page = add(*window, Rect(0, 567, 375, 100));
    page->setClipsToBounds(true);
    auto bottom = add<ScrollView>(*page, Rect(0, 0, 375, 100));
    bottom->setContentSize({375, 1000});
    // From 90 to 114 in a list 100 high, so 10 points show. The list and the clipping page end on
    // the same line, and the page must not be blamed for the cut.
    label(*bottom, Rect(20, 90, 200, 24), "Halvt under kanten");
    auto inert = add(*window, Rect(0, 500, 375, 60));
    inert->setUserInteractionEnabled(false);
    button(*inert, Rect(20, 10, 20, 20), "D");
    EXPECT_EQ(ScreenAudit::report(audit()), "");
}

// A list that runs to the foot of a screen that clips shows its last row in
// part: the row's text is cut where the list ends, which is its content
// moving, not the screen cutting it. Out of a list the same text is cut.
TEST_F(ScreenAuditTest, AListToTheScreensFootShowsItsLastRowInPart) {
    auto screen = ViewController::make<ViewController>();
    screen->view()->setFrame(Rect(0, 0, 375, 667));
    screen->view()->setClipsToBounds(true);
    window->addSubview(screen->view());
    auto list = add<ScrollView>(*screen->view(), Rect(0, 400, 375, 267));
    list->setContentSize({375, 1000});
    label(*list, Rect(20, 255, 200, 24), "Halvt ute");
    EXPECT_EQ(ScreenAudit::report(audit()), "");
    label(*screen->view(), Rect(240, 655, 120, 24), "Halvt ute");
    EXPECT_EQ(checks(), std::vector<std::string>{"clipped"});
}

// A screen slid aside (under an open side menu) shows part of itself on
// purpose; one in its place that reaches past the edge cuts its text.
TEST_F(ScreenAuditTest, TheScreensEdgeCutsOnlyAScreenInItsPlace) {
    auto screen = ViewController::make<ViewController>();
    screen->view()->setFrame(Rect(0, 0, 375, 667));
    window->addSubview(screen->view());
    label(*screen->view(), Rect(300, 100, 200, 24), "Nyheter fra distriktet");
    EXPECT_EQ(checks(), std::vector<std::string>{"clipped"});
    // Slid by 280, the first label starts at 580, wholly off the screen, and the second reaches
    // from 300 to 500 across the edge at 375; neither may be reported.
    screen->view()->setFrame(Rect(280, 0, 375, 667));
    label(*screen->view(), Rect(20, 100, 200, 24), "Nyheter fra distriktet");
    EXPECT_EQ(ScreenAudit::report(audit()), "");

    // A bar as wide as the screen, outside the screen's view, slides with it;
    // a narrower view standing past the edge, or the bar in its place with
    // text beyond the edge, cuts its text.
    auto bar = add(*window, Rect(280, 607, 375, 60));
    label(*bar, Rect(10, 6, 200, 24), "Sene toner");
    EXPECT_EQ(ScreenAudit::report(audit()), "");
    // The bar still crosses the edge, from 280 to 480, but is no longer as wide as the screen, so
    // it does not count as slid aside.
    bar->setFrame(Rect(280, 607, 200, 60));
    EXPECT_EQ(checks(), std::vector<std::string>{"clipped"});
    bar->setFrame(Rect(0, 607, 375, 60));
    label(*bar, Rect(300, 30, 300, 24), "Fra folkemusikk til elektronika");
    EXPECT_EQ(checks(), std::vector<std::string>{"clipped"});
}

// A text that runs on below a scroll view is read by scrolling: the screen's
// edge cuts it only where the scroll view itself reaches past the edge.
TEST_F(ScreenAuditTest, TheScreensEdgeCutsTextInAScrollViewOnlyThroughItsWindow) {
    auto page = add<ScrollView>(*window, Rect(0, 64, 375, 543));
    page->setContentSize({375, 1200});
    auto licence = label(*page, Rect(20, 500, 335, 400), "Lisens\n\n\n\n\n\n\n\n\n\n\n\n\n\nSlutt");
    licence->setNumberOfLines(0);
    EXPECT_EQ(ScreenAudit::report(audit()), "");
    // The scroll view now ends at 764, past the screen's foot at 667, so the edge cuts the scroll
    // view itself and not just its content.
    page->setFrame(Rect(0, 64, 375, 700));
    EXPECT_EQ(checks(), std::vector<std::string>{"clipped"});
}

// Under a dimmed overlay that takes the touches, what lies behind is out of
// reach: neither its small buttons nor its dimmed texts are findings, and
// the overlay's own button does not overlap them.
TEST_F(ScreenAuditTest, WhatLiesBehindAModalLayerIsLeftAlone) {
    button(*window, Rect(20, 100, 30, 30), "X");
    label(*window, Rect(20, 200, 200, 24), "Direkte");
    auto overlay = add(*window, Rect(0, 0, 375, 667));
    overlay->setBackgroundColor(gfx::Color(0, 0, 0, 0.7));
    button(*overlay, Rect(10, 90, 200, 50), "Skjønner")->setTitleColor(gfx::Color::whiteColor());
    EXPECT_EQ(ScreenAudit::report(audit()), "");
    overlay->setUserInteractionEnabled(false);
    // The layer now lets touches through, so X counts as too small again. Seventy per cent black
    // turns the white window to about #4D4D4D, on which black text reaches about 2.5:1, hence the
    // two contrast findings, for X and Direkte; the overlay's white title stays readable.
    EXPECT_EQ(checks(), (std::vector<std::string>{"hit-region", "contrast", "contrast"}));
}

TEST_F(ScreenAuditTest, ExceptionsAndOneViewsSubtree) {
    auto small = button(*window, Rect(20, 100, 30, 30), "X");
    small->setAccessibilityIdentifier("closeButton");
    auto row = add(*window, Rect(0, 200, 375, 60));
    button(*row, Rect(20, 10, 30, 30), "Y");
    // An exception names a check, a class and an accessibility identifier, with a reason. Y
    // matches the first two but has no identifier, so it is still found.
    const std::vector<ScreenAudit::Exception> fixed = {{"hit-region", "Button", "closeButton", "the layout fixes it"}};
    auto found = audit(fixed);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, "hit-region: Button \"Y\" 0.1.0: 30x30 pt, below 44x44 pt");
    // Given a view, the audit reports on its subtree alone: X is the one finding here, though the
    // window also holds Y. Under row, the exception for X changes nothing.
    EXPECT_EQ(ScreenAudit::run(*window, *small).size(), 1u);
    EXPECT_EQ(ScreenAudit::run(*window, *small, fixed).size(), 0u);
    EXPECT_EQ(ScreenAudit::run(*window, *row, fixed).size(), 1u);
}

}  // namespace
}  // namespace ui
