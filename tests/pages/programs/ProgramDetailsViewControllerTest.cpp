/*
 * Presents a programme's details page on the shared root controller and checks its tabs, texts,
 * fonts, fades, closing and the requests that open it. A test turns a dictionary of fields into a
 * programme, presents the page, moves the clock on with advance() and reads the views back.
 * Closing runs the page's back block after a fade, so a test that opens several pages in a row
 * closes each one and advances the clock before the next. The last test starts from a link or an
 * id instead, and looks at the path the loopback server received.
 */
#include "pages/programs/AllProgramsFixture.h"

#include "pages/programs/ProgramDetailsViewController.h"
#include "pages/programs/ProgramInfoButtonContainer.h"
#include "pages/programs/ProgramInfoTextView.h"
#include "services/SingleProgramManager.h"
#include "shell/AppDelegatePhone.h"
#include "shell/SettingsViewController.h"
#include "uikit/ProgramInfoButtonView.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

#include "core/ISO8601DurationHelper.h"
#include "core/ProgramDO.h"

#include "base/TextCase.h"
#include "base/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

#include "support/TableRows.h"

namespace radio {
namespace {

using test::TestHttpServer;

class ProgramDetailsViewControllerTest : public test::AllProgramsFixture {
protected:
    // The larger-fonts key sits in the standard defaults, which outlive a single test. Removing it
    // here, and not at the end of the test that sets it, also covers a test body that a failed
    // ASSERT leaves early.
    void TearDown() override {
        base::UserDefaults::standard()->removeObjectForKey(SettingsViewController::kLargerFontsKey);
        AllProgramsFixture::TearDown();
    }

    static base::Value contributor(const std::string& role, const std::string& name) {
        return base::Dictionary{{"role", role}, {"name", name}};
    }
    // A null date leaves its key out, so transmission(nullptr) gives a transmission that exists
    // but has no date, which is a different input from a missing transmission.
    static base::Value transmission(const char* actual, const char* published = nullptr) {
        base::Dictionary d{{"isRerun", false}};
        if (actual) d.emplace("actualTransmissionDate", actual);
        if (published) d.emplace("publicationDate", published);
        return base::Value(d);
    }
    // A programme of the day the clock stands at, with the given fields.
    static std::shared_ptr<ProgramDO> programme(base::Dictionary fields) {
        base::Dictionary d{{"id", "P1"}, {"title", "Samtalerommet"}, {"episodeNumberOrDate", "02.12.2026"}};
        // insert_or_assign lets a given field replace a default with the same key; emplace would
        // keep the default.
        for (auto& [key, value] : fields) d.insert_or_assign(key, value);
        return ProgramDO::createFromDictionary(base::Value(d));
    }
    // The page only runs the block it was given, so that block has to dismiss it from the root.
    // The half second takes the page past its fade-in, so callers find it fully shown.
    std::shared_ptr<ProgramDetailsViewController> present(const std::shared_ptr<ProgramDO>& program) {
        auto page = ProgramDetailsViewController::initWithProgram(program, nullptr, [this] {
            ++backs;
            RootViewController::shared()->dismissViewControllerAnimated(false);
        });
        RootViewController::shared()->presentViewController(page, false);
        advance(0.5);
        return page;
    }
    // Searches the direct subviews only and returns the label of the first text view. The
    // reference points into the page, so the page must outlive its use.
    static ui::Label& textOf(const ui::ScrollView& page) {
        for (const auto& v : page.subviews())
            if (auto text = std::dynamic_pointer_cast<ProgramInfoTextView>(v)) return *text->label();
        ADD_FAILURE() << "no text on the page";
        // ADD_FAILURE does not stop the test and the function must still return a reference, so an
        // empty label that lives on after the call stands in.
        static auto none = ui::View::make<ui::Label>();
        return *none;
    }
    // The texts of the label's bold runs, in order.
    static std::vector<std::string> boldRuns(const ui::Label& label) {
        std::vector<std::string> out;
        // Bold is recognised by the font's name, not by a weight; runs without a font are passed
        // over. substr counts bytes, so a run's location and length are taken as byte offsets,
        // which matters in "Først sendt: ", where ø takes two bytes in UTF-8.
        const std::string bold = YoxAppearanceHelper::fontNameForClass(YoxLabelSemiBold::viewClass());
        const auto& text = label.attributedText();
        for (const auto& run : text.runs())
            if (run.attributes.font && run.attributes.font->fontName() == bold)
                out.push_back(text.string().substr(run.location, run.length));
        return out;
    }

    // The programme requests the server saw.
    std::vector<TestHttpServer::Request> programmeRequests() const {
        std::vector<TestHttpServer::Request> out;
        // rfind with position 0 can match only at the start, so it tests for a prefix. Requests to
        // other paths on the same server don't disturb the counts.
        for (const auto& r : server.requests())
            if (r.path.rfind("/programs/", 0) == 0) out.push_back(r);
        return out;
    }

    // Counts the runs of the back block, both from present() and from the test that passes a block
    // of its own.
    int backs = 0;
};

// An empty long description counts as none and the short one takes its place; when both are empty
// or missing the description tab goes. The contributors' tab depends on the contributors alone, so
// there can be two, one or no tabs.
TEST_F(ProgramDetailsViewControllerTest, TheTabsAndPagesFollowTheDescriptionAndTheContributors) {
    const base::Value three = base::Array{contributor("Programleder", "Kari Nordbø"), contributor("Produsent", "Ola Vik"),
                                          contributor("Gjest", "Eva Lund")};
    struct Case {
        const char* name;
        base::Dictionary fields;
        std::vector<std::string> tabs;
        std::string firstPageStart;
    };
    const Case cases[] = {
        {"a description and three contributors", {{"longDescription", "Om havet."}, {"contributors", three}},
         {"Om episoden", "MEDVIRKENDE"}, "Om havet."},
        {"an empty long description and a short one", {{"longDescription", ""}, {"shortDescription", "Kort om havet."}},
         {"Om episoden"}, "Kort om havet."},
        {"contributors only", {{"contributors", three}}, {"MEDVIRKENDE"}, "Programleder: "},
        {"neither", {{"shortDescription", ""}}, {}, ""},
    };
    test::forEachRow(cases, [&](const Case& c) {
        auto page = present(programme(c.fields));
        EXPECT_EQ(page->tabTitles(), c.tabs);
        const double width = ui::Screen::main()->bounds().width();
        ASSERT_EQ(page->pages().size(), c.tabs.size());
        // Each tab has a page one screen wide, side by side: two tabs give 2 * width, none gives
        // 0. With a content height of 1 there is nothing to scroll up or down.
        EXPECT_EQ(page->scrollView()->contentSize().width, double(c.tabs.size()) * width);
        EXPECT_EQ(page->scrollView()->contentSize().height, 1);
        if (c.tabs.empty()) {
            // Nothing to tell apart: no tab bar and no marker (and nothing divided by zero tabs).
            EXPECT_FALSE(page->buttonContainer());
            page->scrollViewDidScroll(*page->scrollView());
        } else {
            const auto& bar = *page->buttonContainer();
            EXPECT_EQ(bar.frame(), gfx::Rect(0, 0, width, page->scrollView()->frame().y()));
            ASSERT_EQ(bar.buttons().size(), c.tabs.size());
            for (std::size_t i = 0; i < c.tabs.size(); ++i) {
                const auto& tab = *bar.buttons()[i];
                // Only the visible text is in capitals: "Om episoden" shows as "OM EPISODEN",
                // while the accessibility label keeps the original case.
                EXPECT_EQ(tab.label()->text(), base::TextCase::uppercased(c.tabs[i]));
                EXPECT_EQ(tab.button()->accessibilityLabel(), std::optional<std::string>(c.tabs[i]));
                // The tabs share the bar equally: with two, each is width / 2 wide and the second
                // starts at width / 2. EXPECT_EQ compares the doubles exactly.
                EXPECT_EQ(tab.frame().width(), width / double(c.tabs.size()));
                EXPECT_EQ(tab.frame().x(), double(i) * width / double(c.tabs.size()));
                EXPECT_EQ(tab.frame().maxY(), bar.frame().height());
            }
            // The marker is a strip 5 points high along the bar's lower edge, one tab wide, and
            // starts under the first tab.
            EXPECT_EQ(bar.selectionMarker()->frame(),
                      gfx::Rect(0, bar.frame().height() - 5, width / double(c.tabs.size()), 5));
            EXPECT_EQ(textOf(*page->pages().front()).text().rfind(c.firstPageStart, 0), 0u);
        }
        // The back block runs only after the fade, so the clock must pass it before the next row
        // presents its page on the same root.
        page->close(nullptr);
        advance(1);
    });
    // One run for each of the four rows, the page without tabs included.
    EXPECT_EQ(backs, 4);
}

TEST_F(ProgramDetailsViewControllerTest, TheMarkerFollowsATabTapAndASwipe) {
    auto page = present(programme({{"longDescription", "Om havet."},
                                   {"contributors", base::Array{contributor("Programleder", "Kari Nordbø")}}}));
    const auto& bar = *page->buttonContainer();
    auto& pager = *page->scrollView();
    const double width = pager.frame().width();
    ASSERT_EQ(width, ui::Screen::main()->bounds().width());
    // The tap scrolls the pager with an animation, so the offset is read a second later.
    bar.buttons()[1]->button()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    advance(1);
    EXPECT_EQ(pager.contentOffset().x, width);
    EXPECT_EQ(bar.selectionMarker()->frame().x(), bar.frame().width() / 2);
    // Sets the offset directly, as a swipe would pass through it. The marker's x is the offset
    // divided by the number of tabs: (width / 2) / 2 = width / 4.
    pager.setContentOffset({width / 2, 0});
    EXPECT_EQ(bar.selectionMarker()->frame().x(), bar.frame().width() / 4) << "halfway between the pages";
    bar.buttons()[0]->button()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    advance(1);
    EXPECT_EQ(bar.selectionMarker()->frame().x(), 0);
    // The title, the date and the close button stand over the bar.
    const auto& order = page->view()->subviews();
    // Later subviews are drawn over earlier ones, so a greater position in the list means nearer
    // to the viewer.
    auto at = [&](const ui::View* v) { return std::find_if(order.begin(), order.end(), [&](const auto& s) { return s.get() == v; }); };
    EXPECT_GT(at(page->closeButton().get()), at(&bar));
    EXPECT_GT(at(page->programTitle().get()), at(&bar));
    EXPECT_GT(at(page->programDate().get()), at(&bar));
}

// A transmission without a date, or an empty list of planned ones, drops its whole line. A missing
// series title or duration keeps its line: the title is left blank and the duration is what the
// helper gives for no value. The dates are milliseconds: 3600000 more moves 12:00 to 13:00, and
// 604800000 more moves 02.12 to 09.12.
TEST_F(ProgramDetailsViewControllerTest, TheProgrammeTextTellsWhereAndWhenItIsHeard) {
    // The programme's text ends with eight line feeds, the contributors' text with five.
    const std::string eight(8, '\n');
    struct Case {
        const char* name;
        base::Dictionary fields;
        std::string text;
        std::vector<std::string> bold;
    };
    const Case cases[] = {
        {"everything known",
         {{"longDescription", "Om havet."},
          {"usageRights", base::Dictionary{{"isGeoBlocked", true}}},
          {"firstTimeTransmitted", transmission("/Date(1796209200000+0100)/")},
          {"lastTimeTransmitted", transmission("/Date(1796212800000+0100)/")},
          // Still planned: when it is to be sent.
          {"nextPlannedTransmissions", base::Array{transmission(nullptr, "/Date(1796814000000+0100)/")}},
          {"seriesTitle", "Samtaler"},
          {"duration", "PT1H30M"}},
         "Om havet.\n\nTilgjengelig i: Norge\nFørst sendt: 02.12.2026 12:00\nSist sendt: 02.12.2026 13:00\n"
         "Neste sending: 09.12.2026 12:00\n\nSerie: Samtaler\nTittel: Samtalerommet\nVarighet: 1t 30min" + eight,
         {"Tilgjengelig i: ", "Først sendt: ", "Sist sendt: ", "Neste sending: ", "Serie: ", "Tittel: ", "Varighet: "}},
        {"no dates, rights, series title nor duration",
         {{"shortDescription", "Kort."},
          {"usageRights", base::Dictionary{{"isGeoBlocked", false}}},
          {"firstTimeTransmitted", transmission(nullptr)},
          {"nextPlannedTransmissions", base::Array{}}},
         "Kort.\n\nTilgjengelig i: Verden\n\nSerie: \nTittel: Samtalerommet\nVarighet: " +
             ISO8601DurationHelper::parseISO8601Time(std::nullopt) + eight,
         {"Tilgjengelig i: ", "Serie: ", "Tittel: ", "Varighet: "}},
    };
    test::forEachRow(cases, [&](const Case& c) {
        auto page = present(programme(c.fields));
        ASSERT_FALSE(page->pages().empty());
        const auto& label = textOf(*page->pages().front());
        EXPECT_EQ(label.text(), c.text);
        EXPECT_EQ(boldRuns(label), c.bold);
        EXPECT_EQ(page->programTitle()->text(), "Samtalerommet");
        // The second row has no transmission dates and still expects this date, so the heading
        // must not depend on them.
        EXPECT_EQ(page->programDate()->text(), "Onsdag 02.12");
        // The accessibility label gives the month by name where the visible text has its number.
        EXPECT_EQ(page->programDate()->accessibilityLabel(), std::optional<std::string>("Onsdag 02 Desember"));
        page->close(nullptr);
        advance(1);
    });
}

TEST_F(ProgramDetailsViewControllerTest, TheContributorsTextEndsWithTheLastNameAndFiveLineFeeds) {
    auto page = present(programme({{"contributors", base::Array{contributor("Programleder", "Kari Nordbø"),
                                                               contributor("Gjest", "Eva Lund")}}}));
    ASSERT_EQ(page->pages().size(), 1u);
    const auto& label = textOf(*page->pages().front());
    EXPECT_EQ(label.text(), "Programleder: Kari Nordbø\nGjest: Eva Lund\n\n\n\n\n");
    EXPECT_EQ(boldRuns(label), (std::vector<std::string>{"Programleder: ", "Gjest: "}));
    // The page is as tall as its text, 15 points below the top, and ends 20 points under it.
    const auto& text = *std::dynamic_pointer_cast<ProgramInfoTextView>(page->pages().front()->subviews().back());
    EXPECT_EQ(text.frame().y(), 15);
    EXPECT_EQ(text.frame().height(), label.frame().maxY() + 20);
    // The label is as high as its text needs at the label's own width, so no line is cut off.
    EXPECT_EQ(label.frame().height(), label.sizeThatFits({label.frame().width(), 0}).height);
}

TEST_F(ProgramDetailsViewControllerTest, ThePageFadesInAndItsCloseButtonRunsTheBackBlockOnceAfterTheFade) {
    // Built without present(), which would advance past the fade-in, and with a block that only
    // counts, so the page stays up and can be examined after closing.
    auto page = ProgramDetailsViewController::initWithProgram(programme({{"longDescription", "Om havet."}}), nullptr,
                                                              [this] { ++backs; });
    // Drops announcements posted earlier, so that the last one found below comes from this page.
    ui::Accessibility::clearPosted();
    RootViewController::shared()->presentViewController(page, false);
    advance(0.05);
    // The backdrop is left out because it does not follow the other views: it stays at 1 while
    // they fade out on closing.
    auto faded = [&](double alpha) {
        for (const auto& v : {std::shared_ptr<ui::View>(page->scrollView()), std::shared_ptr<ui::View>(page->buttonContainer()),
                              std::shared_ptr<ui::View>(page->closeButton()), std::shared_ptr<ui::View>(page->programTitle()),
                              std::shared_ptr<ui::View>(page->programDate())})
            EXPECT_EQ(v->alpha(), alpha);
    };
    faded(0);
    EXPECT_EQ(page->gradient()->alpha(), 0);
    // Now 0.11 s after presenting. The views were still at 0 after 0.05 s, so the fade-in has to
    // begin in between.
    advance(0.06);
    EXPECT_EQ(page->gradient()->alpha(), 1) << "at once";
    faded(1);
    advance(0.3);
    const auto posted = ui::Accessibility::posted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().notification, ui::AccessibilityNotification::ScreenChanged);
    EXPECT_EQ(posted.back().element.lock(), page->closeButton());
    const auto all = analytics();
    EXPECT_EQ(std::count(all.begin(), all.end(), "screen Program-info"), 1);

    // The second tap comes while the page is already closing and must not lead to a second run of
    // the back block. The alphas read 0 right after the taps, although the block is still to come.
    page->closeButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    page->closeButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    faded(0);
    EXPECT_EQ(page->gradient()->alpha(), 1) << "the backdrop stays";
    // 0.49 s is just short of the block and 0.49 + 0.02 = 0.51 s just past it, which places it at
    // about half a second. The further second would show a late run caused by the second tap.
    advance(0.49);
    EXPECT_EQ(backs, 0);
    advance(0.02);
    EXPECT_EQ(backs, 1);
    advance(1);
    EXPECT_EQ(backs, 1);
}

TEST_F(ProgramDetailsViewControllerTest, LargerFontsMakeTheTextBlocksOneFifthLarger) {
    // The pass without the setting must come first, because the key is removed only in TearDown.
    // Each pass builds a new page, so the setting need not affect a page already open.
    for (bool larger : {false, true}) {
        if (larger) base::UserDefaults::standard()->setInteger(1, SettingsViewController::kLargerFontsKey);
        auto page = present(programme({{"longDescription", "Om havet."},
                                       {"contributors", base::Array{contributor("Programleder", "Kari Nordbø")}}}));
        for (const auto& p : page->pages()) {
            const auto& label = textOf(*p);
            for (const auto& run : label.attributedText().runs()) {
                ASSERT_TRUE(run.attributes.font);
                // 15 * 1.2 = 18 points, on the description's page and the contributors' page
                // alike, bold runs included.
                EXPECT_FLOAT_EQ(float(run.attributes.font->pointSize()), larger ? 18.0f : 15.0f) << larger;
            }
        }
        page->close(nullptr);
        advance(1);
    }
}

// The link's programme id is the first segment of its path; whatever else
// the link holds never reaches the request, and an id that holds a slash or
// a query stays one segment of the request's path.
TEST_F(ProgramDetailsViewControllerTest, AnInfoLinkOpensThePageOfItsProgrammeAndTheIdStaysOneSegment) {
    server.answer("/programs/x", TestHttpServer::Answer::json(R"({"id": "x", "title": "Havet", "longDescription": "Om havet."})"));
    auto delegate = std::make_shared<AppDelegatePhone>();
    auto& root = RootViewController::shared();
    for (const char* link : {"yoxradio://infopage/x/../..", "yoxradio://infopage/x?a=b"}) {
        // Forgets the previous link's requests, so the count of one below holds for this link
        // alone.
        server.clearRequests();
        ASSERT_TRUE(delegate->openURL(*ui::Application::shared(), link, "").value_or(false)) << link;
        // The page appears only once the programme has been fetched, so the test waits for it and
        // does not advance by a fixed time.
        ASSERT_TRUE(runUntil([&] { return root->presentedViewController() != nullptr; })) << link;
        const auto sent = programmeRequests();
        ASSERT_EQ(sent.size(), 1u) << link;
        EXPECT_EQ(sent.front().path, "/programs/x") << link;
        EXPECT_FALSE(sent.front().param("a")) << link;
        auto page = std::dynamic_pointer_cast<ProgramDetailsViewController>(root->presentedViewController());
        ASSERT_TRUE(page) << link;
        advance(0.5);
        EXPECT_EQ(page->programTitle()->text(), "Havet");
        // This page was not made by present(), so the block that dismisses it comes from the
        // application, and the check below covers that block too.
        page->close(nullptr);
        advance(1);
        EXPECT_FALSE(root->presentedViewController()) << link;
    }
    // These ids go straight to the manager without passing through a link, so it has to encode
    // them itself. Left as they are, "?a=b" would become a query and "/../.." would climb out of
    // /programs/.
    for (const char* id : {"x/../..", "x?a=b"}) {
        server.clearRequests();
        bool answered = false;
        // Any notification ends the wait, whatever it carries; the test is about the request that
        // was sent, not the answer.
        SingleProgramManager::fetchProgramId(id, delegate, [&](const base::Notification&) { answered = true; });
        ASSERT_TRUE(runUntil([&] { return answered; })) << id;
        const auto sent = programmeRequests();
        ASSERT_EQ(sent.size(), 1u) << id;
        // The path is compared still encoded: / becomes %2F, ? becomes %3F and = becomes %3D,
        // while the dots stay, so "x/../.." arrives as the single segment "x%2F..%2F..".
        EXPECT_EQ(sent.front().path, std::string(id) == "x?a=b" ? "/programs/x%3Fa%3Db" : "/programs/x%2F..%2F..") << id;
        EXPECT_EQ(sent.front().params.count("a"), 0u) << id;
    }
}

}  // namespace
}  // namespace radio
