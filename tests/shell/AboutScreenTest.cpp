/*
 * Tests the about screen's page of acknowledgements, its header texts and layout, its outgoing
 * links and the hidden way to the debug settings. The page is built from Acknowledgements.plist in
 * the bundle, so a case that needs another list first makes a substitute bundle under the test's
 * home directory and restarts the simulated application. The stacked views are then read back as a
 * list of words, which checks their order, margins and positions together. The remaining cases use
 * the shipped bundle and drive the screen by taps and holds on its visible texts.
 */
#include "shell/AboutHeaderView.h"
#include "shell/AboutSectionView.h"
#include "shell/AboutViewController.h"
#include "shell/SelectAPIVC.h"

#include "core/RuntimeSettings.h"
#include "playback/PlayerContainer.h"
#include "shell/SettingsViewController.h"
#include "uikit/YoxAppearanceHelper.h"

#include "ScreenTest.h"
#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <unistd.h>

namespace radio {
namespace {

// Entry 0 is the list's own heading; one entry has only a title, one
// neither, one only a text.
const char* kSmallList = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>PreferenceSpecifiers</key><array>
  <dict><key>Title</key><string>Heading</string><key>FooterText</key><string>Not shown</string></dict>
  <dict><key>Title</key><string>alpha</string><key>FooterText</key><string>Licence of alpha</string></dict>
  <dict><key>Title</key><string>beta</string></dict>
  <dict><key>Type</key><string>PSGroupSpecifier</string></dict>
  <dict><key>FooterText</key><string>A licence without a name</string></dict>
</array></dict></plist>
)";

class AboutScreenTest : public test::ScreenTest {
protected:
    // The built bundle, with another acknowledgements list.
    void useAcknowledgements(const std::string& plist) {
        // Links stand in for the real files, so only the acknowledgements list differs from the
        // built bundle and nothing is written into that one.
        const std::string bundle = base::FileSystem::join(home(), "bundle");
        base::FileSystem::createDirectories(bundle);
        for (const auto& name : base::FileSystem::contentsOfDirectory(RADIO_TEST_BUNDLE_DIR)) {
            if (name == "Acknowledgements.plist") continue;
            // symlink stores its target as given and fails if the name already exists.
            // RADIO_TEST_BUNDLE_DIR therefore has to be an absolute path, and a second call within
            // one test needs the earlier bundle directory removed first.
            ASSERT_EQ(symlink(base::FileSystem::join(RADIO_TEST_BUNDLE_DIR, name).c_str(),
                              base::FileSystem::join(bundle, name).c_str()), 0);
        }
        base::FileSystem::writeFileAtomically(base::FileSystem::join(bundle, "Acknowledgements.plist"), plist);
        // The setting has to be in place before the restart below, which is what makes the
        // application read the bundle from the new path.
        base::LaunchSettings::set("bundle", bundle);
        simulateRestart();  // the bundle is read again
    }

    // The page, one word a stacked view: "header", a margin's height, a
    // heading ("H:") or a text ("T:"); each view's top where the one before ends.
    static std::vector<std::string> page(AboutViewController& screen) {
        std::vector<std::string> out;
        double y = 0;
        for (const auto& v : screen.scrollview()->subviews()) {
            // y holds the bottom of the previous view, starting at 0, so a gap or an overlap fails
            // here even when the words in the list are right. With a margin of 20 below a header
            // that ends at 200, the next view must start at 220.
            EXPECT_EQ(v->frame().y(), y);
            y = v->frame().maxY();
            if (v == screen.header())
                out.push_back("header");
            else if (auto heading = std::dynamic_pointer_cast<AboutHeaderView>(v))
                out.push_back("H:" + heading->lbl()->text());
            else if (auto text = std::dynamic_pointer_cast<AboutSectionView>(v))
                out.push_back("T:" + text->lbl()->text());
            else
                out.push_back(std::to_string(int(v->frame().height())));
        }
        // After the loop y is the bottom of the last view. A content height that differs would cut
        // off the end of the page or let it scroll into empty space.
        EXPECT_EQ(screen.scrollview()->contentSize().height, y);
        return out;
    }
};

TEST_F(AboutScreenTest, ThePageListsEachPackageWithItsLicenceAndTheSameOnASecondAppearance) {
    useAcknowledgements(kSmallList);
    auto about = show(ui::ViewController::make<AboutViewController>());
    // The margins show which part of an entry brings them: 5 follows a title and 80 follows a
    // text. So alpha gives heading, 5, text, 80; beta gives heading and 5; the entry with neither
    // adds nothing; and the nameless licence gives its text and 80. The first entry is skipped
    // together with its footer.
    const std::vector<std::string> expected = {
        "header", "20", "H:Programvare fra andre", "10",
        "T:Appen er bygget med disse bibliotekene og skriftene med åpen kildekode:", "30",
        "H:alpha", "5", "T:Licence of alpha", "80",
        "H:beta", "5",
        "T:A licence without a name", "80",
    };
    EXPECT_EQ(page(*about), expected);

    // Another screen is shown in between so that the same object appears a second time. Views
    // added without removing the old ones would make the list longer than expected.
    show(ui::ViewController::make<SelectAPIVC>());
    show(about);
    EXPECT_EQ(page(*about), expected) << "rebuilt, not added to";

    // Each text is as high as its label, which wraps in the column.
    for (const auto& v : about->scrollview()->subviews())
        if (auto text = std::dynamic_pointer_cast<AboutSectionView>(v)) {
            // The section, its content view and its label must agree in height. A section lower
            // than its label would let the text run into the view below, since the views are
            // stacked by their frames.
            EXPECT_EQ(text->frame().height(), text->lbl()->frame().height());
            EXPECT_EQ(text->contentView()->frame().height(), text->lbl()->frame().height());
            EXPECT_GT(text->lbl()->frame().height(), 0);
            EXPECT_EQ(text->frame().width(), about->scrollview()->frame().width());
        }
}

TEST_F(AboutScreenTest, ShortListsShowNoPackages) {
    // The three lists are a dictionary without the entries key, an array holding just the heading
    // entry, and text that cannot be parsed. They must give the same page.
    for (const char* list : {"<plist version=\"1.0\"><dict/></plist>",
                             "<plist version=\"1.0\"><dict><key>PreferenceSpecifiers</key><array>"
                             "<dict><key>Title</key><string>Heading</string></dict></array></dict></plist>",
                             "not a property list"}) {
        SCOPED_TRACE(list);
        useAcknowledgements(list);
        auto about = show(ui::ViewController::make<AboutViewController>());
        // The six views are the header, 20, the heading, 10, the introduction and 30, which is how
        // the full page begins before its first package.
        EXPECT_EQ(about->scrollview()->subviews().size(), 6u) << "the header, the heading and the introduction";
        closeWindow();
        // useAcknowledgements links into the same directory on the next round, and symlink fails
        // on a name that exists, so the directory has to go. The window is closed before that,
        // while its bundle still stands.
        base::FileSystem::removeItem(base::FileSystem::join(home(), "bundle"));
    }
}

TEST_F(AboutScreenTest, TheShippedListNamesTheLibrariesWithTheirLicences) {
    auto about = show(ui::ViewController::make<AboutViewController>());
    std::string titles;
    // The semicolon closes each title, so a name searched with its semicolon has to end a heading.
    // "ICU;" is not found in a title such as "ICU data".
    for (const auto& v : about->scrollview()->subviews())
        if (auto heading = std::dynamic_pointer_cast<AboutHeaderView>(v)) titles += heading->lbl()->text() + ";";
    for (const char* name : {"OpenSSL", "nlohmann/json", "ICU", "pugixml", "cairo", "Pango", "cpp-httplib", "GoogleTest",
                             "Google Benchmark", "Open Sans", "GStreamer", "libpng", "libjpeg-turbo", "rlottie"})
        EXPECT_NE(titles.find(std::string(name) + ";"), std::string::npos) << name;
}

TEST_F(AboutScreenTest, TextsVersionAndLayout) {
    YoxAppearanceHelper::applyAppearance();  // as the launch does
    // The larger font is switched on before the screen is made, so that its texts are measured in
    // the font they are drawn in.
    base::UserDefaults::standard()->setInteger(1, SettingsViewController::kLargerFontsKey);
    auto about = show(ui::ViewController::make<AboutViewController>());
    EXPECT_EQ(test::screen().find("[truncated"), std::string::npos)
        << "every text is measured in the larger font it is shown in\n" << test::screen();
    EXPECT_EQ(about->versionLabel()->text(), "Versjon: 1.0.0 (1)");
    EXPECT_EQ(about->descLabel()->text(), "Levert av Yox");
    EXPECT_EQ(about->bodyText()->text().rfind("Her hører du", 0), 0u);
    EXPECT_EQ(about->edgesForExtendedLayout(), ui::RectEdge::None);
    EXPECT_FALSE(about->extendedLayoutIncludesOpaqueBars());
    EXPECT_FALSE(about->automaticallyAdjustsScrollViewInsets());
    EXPECT_EQ(about->logoView()->frame().midX(), about->scrollview()->frame().width() / 2);

    // The header's parts stand one below the other, each text as high as it
    // is in its larger font; the page ends above the mini-player.
    double bottom = 0;
    // bottom carries the lower edge of the previous part. Gaps are allowed between the parts but
    // no overlap, and the last edge must still lie inside the header.
    for (const auto& part : about->header()->subviews()) {
        EXPECT_GE(part->frame().minY(), bottom) << test::screen();
        bottom = part->frame().maxY();
        if (auto label = std::dynamic_pointer_cast<ui::Label>(part))
            EXPECT_GE(label->frame().height(), label->sizeThatFits({label->frame().width(), 0}).height) << label->text();
        else
            EXPECT_GE(part->frame().height(), 44) << "a finger's height";
    }
    EXPECT_LE(bottom, about->header()->frame().height());
    EXPECT_EQ(about->scrollview()->frame().maxY(), about->view()->frame().height() - PlayerContainer::shared()->heightOfPlayer());

    about->toggleAccessibility(true);
    EXPECT_TRUE(about->scrollview()->accessibilityElementsHidden());
    about->toggleAccessibility(false);
    EXPECT_FALSE(about->scrollview()->accessibilityElementsHidden());
}

TEST_F(AboutScreenTest, TheLinksOpenOutsideTheApplication) {
    base::LaunchSettings::set("machine", "iPhone12,1");
    auto about = show(ui::ViewController::make<AboutViewController>());
    auto& application = *ui::Application::shared();
    ASSERT_TRUE(tap("Gi oss tilbakemelding"));
    ASSERT_TRUE(tap("Laget av Appverkstedet"));
    // The whole list is compared, so the two links must have been opened in the order of the taps
    // and with nothing else among them.
    EXPECT_EQ(application.openedURLs(),
              (std::vector<std::string>{RuntimeSettings::feedbackFormLink(), RuntimeSettings::makerSiteLink()}));
    EXPECT_NE(application.openedURLs()[0].find("entry.226475133=iPhone12%2C1"), std::string::npos);
    EXPECT_EQ(navigation().viewControllers().back(), about) << "nothing opens inside";
}

TEST_F(AboutScreenTest, HoldingTheVersionOpensTheDebugSettings) {
    auto about = show(ui::ViewController::make<AboutViewController>());
    ASSERT_TRUE(tap("Versjon: 1.0.0 (1)"));
    EXPECT_EQ(navigation().viewControllers().size(), 1u) << "a tap is not enough";
    // The limit lies between the two holds: 0.3 s leaves the stack at one controller and 0.8 s
    // pushes the second. The tap and the short press come first because the long press changes the
    // screen under test.
    ASSERT_TRUE(hold("Versjon: 1.0.0 (1)", 0.3));
    EXPECT_EQ(navigation().viewControllers().size(), 1u) << "nor a short press";
    ASSERT_TRUE(hold("Versjon: 1.0.0 (1)", 0.8));
    ASSERT_EQ(navigation().viewControllers().size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<SelectAPIVC>(navigation().viewControllers().back()), nullptr);
}

}  // namespace
}  // namespace radio
