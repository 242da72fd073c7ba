/*
 * Finds the .ttf files in the benchmark bundle's directory and registers them with the shared font
 * registry, once per process.
 */
#pragma once

// The bundle's fonts for the benchmarks that measure or draw text.
#include "base/FileSystem.h"
#include "gfx/FontRegistry.h"

#include <string>
#include <vector>

namespace bench {

inline std::vector<std::string> bundleFontFiles() {
    std::vector<std::string> out;
    const std::string dir = RADIO_BENCH_BUNDLE_DIR;
    for (const auto& name : base::FileSystem::contentsOfDirectory(dir))
        if (base::FileSystem::pathExtension(name) == "ttf") out.push_back(base::FileSystem::join(dir, name));
    return out;
}

inline void registerBundleFonts() {
    // The static's initialiser does the work, so later calls return at once and simultaneous first
    // calls wait for it.
    static const bool done = [] {
        for (const auto& file : bundleFontFiles()) gfx::FontRegistry::shared()->registerFontFile(file);
        return true;
    }();
    (void)done;
}

}  // namespace bench
