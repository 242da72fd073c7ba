#pragma once

#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/Shared.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace radio::test {

// Points the application at a copy of the built bundle (links to its
// files) whose animation folder lacks the named animation, as a broken
// package would. The bundle and what was read from it are dropped.
inline void useBundleWithoutAnimation(const std::string& home, const std::string& missing) {
    using base::FileSystem;
    const std::string bundle = FileSystem::join(home, "bundle");
    const std::string animations = FileSystem::join(bundle, "animations");
    const std::string built = RADIO_TEST_BUNDLE_DIR;
    FileSystem::createDirectories(animations);
    for (const auto& name : FileSystem::contentsOfDirectory(built)) {
        if (name == "animations") continue;
        ASSERT_EQ(symlink(FileSystem::join(built, name).c_str(), FileSystem::join(bundle, name).c_str()), 0);
    }
    for (const auto& name : FileSystem::contentsOfDirectory(FileSystem::join(built, "animations"))) {
        if (name == missing + ".json") continue;
        ASSERT_EQ(symlink(FileSystem::join(built, "animations/" + name).c_str(), FileSystem::join(animations, name).c_str()), 0);
    }
    base::LaunchSettings::set("bundle", bundle);
    base::Shared::resetAll();
}

}  // namespace radio::test
