/*
 * Checks that the set-up picks the cast receiver of the edition named by RADIO_TEST_EDITION, and
 * that a live item carries that edition's stream duration, 10750 for yox and 1770 for another.
 */
#include "playback/ChromecastHelper.h"

#include "cast/CastContext.h"

#include "support/RadioTest.h"

namespace radio {
namespace {

class ChromecastHelperEditionTest : public test::RadioTest {};

TEST_F(ChromecastHelperEditionTest, EachEditionCastsToItsOwnTabletReceiver) {
    ChromecastHelper::shared()->setupChromecast();
    const bool yox = std::string(RADIO_TEST_EDITION) == "yox";
    EXPECT_EQ(cast::CastContext::sharedInstance()->options().receiverApplicationID, yox ? "3C8E5D17" : "A41F0B96");
    auto live = ChromecastHelper::shared()->mediaInformationForChannelWithChannel("yox1", true);
    EXPECT_EQ(live->streamDuration(), yox ? 10750 : 1770);
}

}  // namespace
}  // namespace radio
