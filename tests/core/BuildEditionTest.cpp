#include "core/RuntimeSettings.h"

#include <gtest/gtest.h>

#include <string>

// Each edition's test binary is linked with its own edition library.
TEST(BuildEdition, EachBinarySeesItsOwnEditionConstants) {
    const std::string edition = RADIO_TEST_EDITION;
    EXPECT_EQ(radio::RuntimeSettings::isYox(), edition == "yox");
    EXPECT_EQ(radio::RuntimeSettings::isKalo(), edition == "kalo");
}
