/*
 * Shows the about screen in whichever edition the test was built for and compares its logos,
 * title, button layout and feedback link with that edition's values. The flag from
 * RuntimeSettings::isYox() picks the expected value at each point where the editions differ. The
 * device model and system version are set before the screen is made, and come back at the end as
 * fields of the opened link.
 */
#include "shell/AboutViewController.h"

#include "core/RuntimeSettings.h"

#include "ScreenTest.h"
#include "base/LaunchSettings.h"
#include "gfx/Image.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace radio {
namespace {

class AboutScreenEditionTest : public test::ScreenTest {};

TEST_F(AboutScreenEditionTest, TheEditionsLogosTitleAndFeedbackForm) {
    const bool yox = RuntimeSettings::isYox();
    // The comma, space and parentheses are there to exercise the escaping: the link further down
    // has to carry this value as iPad8%2C1%20%28x%29.
    base::LaunchSettings::set("machine", "iPad8,1 (x)");
    base::LaunchSettings::set("systemVersion", "17.4");
    auto about = show(ui::ViewController::make<AboutViewController>());

    const auto& titleView = about->navigationItem().titleView();
    ASSERT_NE(titleView, nullptr);
    EXPECT_FALSE(titleView->isHidden());
    auto* logo = dynamic_cast<ui::ImageView*>(titleView->viewWithTag(AboutViewController::kLogoTag));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->image(), gfx::Image::named(yox ? "yox_logo_navigation" : "kalo_logo_navigation"));
    EXPECT_EQ(logo->frame().midX(), titleView->frame().width() / 2);
    EXPECT_EQ(about->providerButton()->imageForState(ui::ControlState::Normal),
              gfx::Image::named(yox ? "logo_yox_about_" : "kalo_logo_"));
    EXPECT_EQ(AboutViewController::needsExtraYoxLogo(), !yox);
    EXPECT_EQ(about->yoxButton()->isHidden(), yox);
    EXPECT_EQ(about->titleLabel()->text(), yox ? "Om Yox Radio-appen" : "Om Kalo Radio app");
    EXPECT_EQ(about->logoView()->frame().width(), yox ? 180 : 320) << "the interface file's width, or the wide one";
    // Two logos stand side by side, each inside its own button, at one height
    // and in their proportions.
    if (!yox) {
        const auto provider = about->providerButton(), extra = about->yoxButton();
        EXPECT_LE(provider->frame().maxX(), extra->frame().minX());
        for (const auto& button : {provider, extra}) {
            const gfx::Rect drawn = button->imageView()->frame();
            const gfx::Size natural = button->imageForState(ui::ControlState::Normal)->size();
            EXPECT_GE(drawn.minX(), 0);
            EXPECT_LE(drawn.maxX(), button->frame().width());
            // Both sides are width divided by height, so a logo may be scaled but not stretched
            // beyond a difference of 0.01 in that ratio.
            EXPECT_NEAR(drawn.width() / drawn.height(), natural.width / natural.height, 0.01);
            EXPECT_EQ(drawn.height(), provider->imageView()->frame().height());
        }
    }

    // Both editions open the feedback form, filled in order.
    about->feedback(*about->providerButton());
    const auto& opened = ui::Application::shared()->openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    const std::string& link = opened[0];
    EXPECT_EQ(link, RuntimeSettings::feedbackFormLink());
    EXPECT_EQ(link.rfind("https://skjema.yox.example/radio/tilbakemelding?", 0), 0u) << link;
    // The search for a field starts where the previous one was found, so a field that stands
    // earlier in the link counts as missing. Other text between the fields is allowed.
    std::size_t at = 0;
    for (const char* field : {"entry.799299246=1.0.0", "entry.2015291396=1", "entry.226475133=iPad8%2C1%20%28x%29",
                              "entry.138381326=17.4"}) {
        const auto found = link.find(field, at);
        ASSERT_NE(found, std::string::npos) << field << " after " << at << " in " << link;
        at = found;
    }
    // The two links are equal in one edition and differ in the other, so this comparison checks
    // both cases with one line.
    EXPECT_EQ(RuntimeSettings::feedbackLink() == link, yox) << "the menu's link is the support page in the other edition";
}

}  // namespace
}  // namespace radio
