/*
 * Gives each test a process state of its own and takes it down again. SetUp installs the seams,
 * empties the settings and shared objects, and only then sets the clock, home, bundle and time
 * zone. The other fixture methods drive the main run loop or drop shared objects, and the free
 * functions find test files and fonts.
 */
#include "support/RadioTest.h"

#include "playback/PlaybackSeams.h"
#include "services/ServiceSeams.h"
#include "uikit/UIKitSeams.h"

#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "base/WorkQueue.h"
#include "gfx/FontRegistry.h"

#include <cmath>
#include <cstdlib>

namespace radio::test {

void RadioTest::SetUp() {
    // As the process entry does, before anything runs.
    ServiceSeams::install();
    UIKitSeams::install();
    PlaybackSeams::install();
    base::LaunchSettings::clear();
    base::Shared::resetAll();
    base::RunLoop::main().useVirtualClock(base::Date(kStartTime));
    home_ = base::FileSystem::makeTemporaryDirectory("radio-test-home");
    base::LaunchSettings::set("home", home_);
    base::LaunchSettings::set("bundle", RADIO_TEST_BUNDLE_DIR);
    base::LaunchSettings::set("timeZone", "Europe/Oslo");
    // The variable's presence is what counts, so even RADIO_TEST_ECHO=0 turns the echo on.
    base::SystemConsole::setEcho(std::getenv("RADIO_TEST_ECHO") != nullptr);
    base::SystemConsole::clear();
}

// The wait is bounded at 200 rounds of 0.05 s, about ten seconds, so a stuck worker cannot hang
// the run here.
void RadioTest::TearDown() {
    // Work still running on worker queues finishes first, while the shared
    // objects it may use still exist (and before the process ends); main-loop
    // tasks it waits for keep running meanwhile.
    for (int i = 0; i < 200 && !base::WorkQueue::waitUntilAllIdle(0.05); ++i) base::RunLoop::main().runPending();
    base::Shared::resetAll();
    base::RunLoop::main().useVirtualClock(base::Date(kStartTime));
    if (!home_.empty()) base::FileSystem::removeItem(home_);
    base::LaunchSettings::clear();
}

void RadioTest::advance(double seconds) { base::RunLoop::main().advance(seconds); }

base::Date RadioTest::now() const { return base::Date::now(); }

double RadioTest::elapsed() const {
    // Doubles near 1.8e9 lie about 2.4e-7 apart, so the plain difference for 0.7 s is slightly
    // off; rounding to 1e-6 absorbs that.
    return std::round((base::Date::now().timeIntervalSince1970() - kStartTime) * 1e6) / 1e6;
}

// Launch settings and the clock are left alone, so objects made afterwards find the same home.
void RadioTest::simulateRestart() { base::Shared::resetAll(); }

bool RadioTest::runUntil(const std::function<bool()>& predicate, double realTimeout) {
    return base::RunLoop::main().runUntil(predicate, realTimeout);
}

std::string testDataDirectory() {
    std::string dir = RADIO_TESTDATA_DIR;
    return base::FileSystem::isDirectory(dir) ? dir : std::string();
}

// A missing seed is a nonfatal failure, so the test goes on with empty bytes.
std::string corpusFile(const std::string& path) {
    auto bytes = base::FileSystem::readFile(base::FileSystem::join(RADIO_SOURCE_DIR "/tests/fuzz/corpus", path));
    EXPECT_TRUE(bytes.has_value()) << "no seed " << path;
    return bytes.value_or("");
}

void registerBundleFonts() {
    const std::string dir = RADIO_TEST_BUNDLE_DIR;
    for (const auto& name : base::FileSystem::contentsOfDirectory(dir))
        if (base::FileSystem::pathExtension(name) == "ttf")
            gfx::FontRegistry::shared()->registerFontFile(base::FileSystem::join(dir, name));
}

}  // namespace radio::test
