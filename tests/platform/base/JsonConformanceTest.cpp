// The JSON reader against the JSONTestSuite corpus: every y_ file accepted,
// every n_ file rejected as an error value, nothing crashing on i_ files.
#include "base/Error.h"
#include "base/FileSystem.h"
#include "base/Value.h"

#include "support/RadioTest.h"

#include <gtest/gtest.h>

namespace {

std::string corpus() {
    std::string dir = radio::test::testDataDirectory();
    if (dir.empty()) return "";
    std::string p = base::FileSystem::join(dir, "JSONTestSuite/test_parsing");
    return base::FileSystem::isDirectory(p) ? p : "";
}

TEST(JsonConformance, AcceptsRejectsAndNeverCrashes) {
    std::string dir = corpus();
    if (dir.empty()) GTEST_SKIP() << "JSONTestSuite corpus not found under " << RADIO_TESTDATA_DIR;
    int accepted = 0, rejected = 0, implementationDefined = 0;
    for (auto& name : base::FileSystem::contentsOfDirectory(dir)) {
        auto text = base::FileSystem::readFile(base::FileSystem::join(dir, name));
        ASSERT_TRUE(text.has_value()) << name;
        auto r = base::Value::parseJSON(*text);
        if (name.rfind("y_", 0) == 0) {
            EXPECT_TRUE(r.ok()) << name << ": " << (r.error ? r.error->description() : "");
            ++accepted;
        } else if (name.rfind("n_", 0) == 0) {
            EXPECT_FALSE(r.ok()) << name << " was accepted";
            EXPECT_TRUE(r.value.isAbsent()) << name;
            ++rejected;
        } else {
            ++implementationDefined;  // either answer is fine; reaching here means no crash
        }
    }
    EXPECT_GT(accepted, 50);
    EXPECT_GT(rejected, 100);
}

}  // namespace
