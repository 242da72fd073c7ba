#include "uikit/FontManager.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/SystemConsole.h"
#include "gfx/FontRegistry.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace radio {

void FontManager::loadAllFontsInBundle() {
    // Asking for the families first brings the platform's font list up;
    // the answer itself is not needed.
    (void)gfx::FontRegistry::shared()->familyNames();
    const auto& bundle = base::Bundle::main();
    const auto fontFiles = [](const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& name : base::FileSystem::contentsOfDirectory(folder)) {
            const std::string extension = base::FileSystem::pathExtension(name);
            if (extension == "ttf" || extension == "otf") names.push_back(name);
        }
        return names;
    };
    // The bundle's own faces, with where each lies (none when it cannot be
    // found there).
    std::vector<std::pair<std::string, std::optional<std::string>>> named;
    for (const auto& name : fontFiles(bundle->resourcePath())) named.emplace_back(name, bundle->pathForResource(name, ""));
    // The faces of "fallback-fonts" draw the symbols the faces above lack.
    const std::string fallback = base::FileSystem::join(bundle->resourcePath(), "fallback-fonts");
    const auto fallbacks = fontFiles(fallback);
    std::vector<std::string> paths;
    for (const auto& [name, path] : named)
        if (path) paths.push_back(*path);
    for (const auto& name : fallbacks) paths.push_back(base::FileSystem::join(fallback, name));
    // The build writes down the faces of the files it puts in the bundle.
    gfx::FontRegistry::shared()->readAhead(paths, bundle->pathForResource("FontIndex", "txt").value_or(""));
    for (const auto& [name, path] : named) {
        if (!path) continue;
        // The bundle's file is registered as it lies: registering its bytes
        // would only have them written out to a file again, which took most
        // of the launch.
        if (!base::FileSystem::exists(*path)) {
            base::SystemConsole::log("Failed to load font: the file " + name + " could not be read");
            continue;
        }
        if (auto error = gfx::FontRegistry::shared()->registerFontFile(*path))
            base::SystemConsole::log("Failed to load font: " + error->description());
    }
    for (const auto& name : fallbacks) {
        if (auto error = gfx::FontRegistry::shared()->registerFallbackFontFile(base::FileSystem::join(fallback, name)))
            base::SystemConsole::log("Failed to load font: " + error->description());
    }
}

void FontManager::loadFontWithData(const base::Data& bytes) {
    if (auto error = gfx::FontRegistry::shared()->registerFontData(bytes))
        base::SystemConsole::log("Failed to load font: " + error->description());
}

}  // namespace radio
