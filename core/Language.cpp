/*
 * Forces the main bundle's language or hands the choice back to the device.
 */
#include "core/Language.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"

namespace radio {

void Language::setLanguage(const std::optional<std::string>& languageCode) {
    auto bundle = base::Bundle::main();
    // The code becomes part of a path, so separators and parent steps are refused; "da" leads to
    // the folder "da.lproj".
    if (!languageCode || languageCode->empty() || languageCode->find('/') != std::string::npos ||
        languageCode->find("..") != std::string::npos) {
        bundle->setForcedLanguage(std::nullopt);
        return;
    }
    std::string folder = base::FileSystem::join(bundle->resourcePath(), *languageCode + ".lproj");
    bundle->setForcedLanguage(base::FileSystem::isDirectory(folder) ? languageCode : std::nullopt);
}

}  // namespace radio
