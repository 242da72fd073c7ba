#pragma once

#include "base/Date.h"

#include <gtest/gtest.h>

#include <string>

namespace radio::test {

// The fixture of every test: a fresh virtual clock standing at a fixed date
// (Wednesday 2 December 2026, 12:00 in Oslo), the device time zone fixed to
// Europe/Oslo, a temporary application home, the built bundle, and every
// shared object dropped before and after the case.
class RadioTest : public ::testing::Test {
public:
    static constexpr double kStartTime = 1796209200.0;  // 2026-12-02T11:00:00Z

protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the virtual clock forward, running whatever falls due.
    void advance(double seconds);
    base::Date now() const;
    // Seconds since the test began, rounded to the microsecond so that
    // planned times compare exactly (0.7 s stays 0.7).
    double elapsed() const;
    const std::string& home() const { return home_; }
    // Drops every shared object, as a restart of the process would (files
    // in the home stay).
    void simulateRestart();
    // Runs the main loop until the predicate holds, for real I/O. The default
    // wait is long enough for a loaded machine running the sanitizer build;
    // a wait that is meant to run out names its own.
    bool runUntil(const std::function<bool()>& predicate, double realTimeout = 20.0);

private:
    std::string home_;
};

// The folder of third-party test corpora, or "" when it is absent.
std::string testDataDirectory();

// A seed of the fuzz targets' corpus (tests/fuzz/corpus/<path>), where the
// reproducers of faults found from outside are kept; empty when missing.
std::string corpusFile(const std::string& path);

// Registers the font files of the built bundle's top folder (the shipped
// Open Sans faces), as the launch does.
void registerBundleFonts();

}  // namespace radio::test
