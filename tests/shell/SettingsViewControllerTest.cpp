/*
 * Checks two settings readers against the shared user defaults, first on an empty home and then
 * with values stored under the controller's own keys.
 */
#include "shell/SettingsViewController.h"

#include "base/UserDefaults.h"
#include "support/RadioTest.h"
#include "support/TableRows.h"

namespace radio {
namespace {

class SettingsViewControllerTest : public test::RadioTest {};

TEST_F(SettingsViewControllerTest, FreshInstallAnswersNoAndAutomatic) {
    EXPECT_FALSE(SettingsViewController::accesibilityEnabled());
    EXPECT_EQ(SettingsViewController::selectedStreamQuality(), 0);
}

TEST_F(SettingsViewControllerTest, StoredValues) {
    auto& defaults = base::UserDefaults::standard();
    // Presence of the key decides, not what it holds: 0, false and "no" are all expected to answer
    // yes, and removing the key brings back no.
    struct Case {
        base::Value larger;
        bool enabled;
    } cases[] = {{base::Value(1), true}, {base::Value(0), true}, {base::Value("no"), true}, {base::Value(false), true}};
    for (const auto& c : cases) {
        defaults->setObject(c.larger, SettingsViewController::kLargerFontsKey);
        EXPECT_EQ(SettingsViewController::accesibilityEnabled(), c.enabled) << c.larger.description();
    }
    defaults->removeObjectForKey(SettingsViewController::kLargerFontsKey);
    EXPECT_FALSE(SettingsViewController::accesibilityEnabled());
    test::forEachRow({0LL, 1LL, 2LL}, [&](long long q) {
        defaults->setInteger(q, SettingsViewController::kStreamQualityKey);
        EXPECT_EQ(SettingsViewController::selectedStreamQuality(), q);
    });
    // The last row stored 2, so that value has to outlive the dropped shared objects.
    simulateRestart();
    EXPECT_EQ(SettingsViewController::selectedStreamQuality(), 2) << "kept in the home's user defaults";
}

}  // namespace
}  // namespace radio
