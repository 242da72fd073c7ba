#include "Classes/Pages/Discover/ErrorView.h"
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerDataSource.h"
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerViewController.h"
#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "shell/AuditExceptions.h"
#include "shell/SettingsViewController.h"

#include "SeriesContentFixture.h"

#include "base/FileSystem.h"
#include "gfx/FontRegistry.h"
#include "ui/NavigationController.h"
#include "ui/ScreenAudit.h"
#include "ui/ScrollView.h"

#include <ostream>
#include <string>

namespace radio {
namespace {

// The states of the series page that no console road reaches yet, as a
// person sees them in each edition, at the phone widths and with larger
// fonts: the error panel, and a podcast's page at its top and paged to its
// last episode. Each picture is kept in the build folder's "audit" folder,
// and the screen audit of the page's own view finds nothing.
struct Phone {
    double width, height, scale;
    bool largerFonts;
};
void PrintTo(const Phone& phone, std::ostream* out) {
    *out << phone.width << " x " << phone.height << (phone.largerFonts ? ", larger fonts" : "");
}

// Not a bare number: the test registration takes a numbered case for an
// index and names it by its printed parameter instead.
std::string phoneName(const ::testing::TestParamInfo<Phone>& info) {
    return std::to_string(int(info.param.width)) + "Points" + (info.param.largerFonts ? "LargerFonts" : "");
}

class SeriesPageAuditTest : public test::SeriesContentFixture, public ::testing::WithParamInterface<Phone> {
protected:
    void SetUp() override {
        SeriesContentFixture::SetUp();
        // The faces for the symbols and emoji the bundle's faces lack, as
        // the application registers them: the error panel's heading starts
        // with an emoji.
        const std::string fallback = base::FileSystem::join(RADIO_TEST_BUNDLE_DIR, "fallback-fonts");
        for (const auto& name : base::FileSystem::contentsOfDirectory(fallback))
            gfx::FontRegistry::shared()->registerFallbackFontFile(base::FileSystem::join(fallback, name));
        if (GetParam().largerFonts) SettingsViewController::setAccesibilityEnabled(true);
        showPhone({GetParam().width, GetParam().height}, GetParam().scale);
    }

    void open(const std::shared_ptr<SeriesPageViewController>& page) {
        RootViewController::shared()->navigationController()->pushViewController(page, false);
        page->loadViewIfNeeded();
        ASSERT_TRUE(runUntil([&] {
            advance(0.05);
            return page->currentContentController() || (page->hasErrorView() && !page->errorView()->isHidden());
        }));
        settle();
    }

    void audit(const std::string& state, SeriesPageViewController& page) {
        settle();
        window->layoutIfNeeded();
        const std::string folder = std::string(RADIO_TEST_BUNDLE_DIR) + "/../audit";
        base::FileSystem::createDirectories(folder);
        const std::string name = state + "-" + RADIO_TEST_EDITION + "-" + std::to_string(int(GetParam().width)) +
                                 (GetParam().largerFonts ? "-larger-fonts" : "") + ".png";
        const auto png = window->renderImage(GetParam().scale)->pngData();
        EXPECT_TRUE(base::FileSystem::writeFileAtomically(folder + "/" + name, std::string(png.begin(), png.end())));
        // The page's own view: the mini-player is audited on its own.
        const auto findings = ui::ScreenAudit::run(*window, *page.view(), AuditExceptions::all());
        EXPECT_EQ(ui::ScreenAudit::report(findings), "") << name;
    }
};

TEST_P(SeriesPageAuditTest, TheErrorPanelOfASeriesWithoutSeasons) {
    auto page = SeriesPageViewController::initWithSeriesId("lydarkivet");
    open(page);
    ASSERT_FALSE(page->errorView()->isHidden());
    audit("series-page-error", *page);
}

TEST_P(SeriesPageAuditTest, APodcastPageAtItsTopAndPagedToItsLastEpisode) {
    auto page = SeriesPageViewController::initWithPodcastLink("/radio/catalog/podcast/historier-fra-for");
    open(page);
    audit("podcast-page", *page);

    // Scrolled to the end of what is there, again and again: each time the
    // load-more row comes into view the next page is asked for.
    auto list = std::dynamic_pointer_cast<PodcastSeasonContainerViewController>(page->currentContentController());
    ASSERT_TRUE(list);
    auto& scroll = *page->scrollView();
    std::size_t shown = list->dataSource()->currentData().size();
    EXPECT_EQ(shown, 10u);
    for (int step = 0; step < 6 && shown < 25; ++step) {
        const double end = scroll.contentSize().height + scroll.contentInset().bottom - scroll.frame().height();
        scroll.setContentOffset({0, end});
        ASSERT_TRUE(runUntil([&] {
            advance(0.05);
            return list->dataSource()->currentData().size() > shown;
        })) << "after " << shown;
        shown = list->dataSource()->currentData().size();
    }
    EXPECT_EQ(shown, 25u) << "every episode of the podcast";
    const double end = scroll.contentSize().height + scroll.contentInset().bottom - scroll.frame().height();
    scroll.setContentOffset({0, end});
    audit("podcast-page-end", *page);
}

INSTANTIATE_TEST_SUITE_P(Phones, SeriesPageAuditTest,
                         ::testing::Values(Phone{320, 568, 2, false}, Phone{375, 667, 2, false}, Phone{390, 844, 3, false},
                                           Phone{320, 568, 2, true}, Phone{390, 844, 3, true}),
                         phoneName);

}  // namespace
}  // namespace radio
