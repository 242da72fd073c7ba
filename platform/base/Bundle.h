#pragma once

#include "base/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace base {

// The application's resource folder: resources by name and type, the info
// property list, and localisation tables ("<lang>.lproj/<table>.strings").
// A forced language folder, when set, is where every localised lookup goes.
// Main thread only: workers are handed what they need from it.
class Bundle {
public:
    // Found from the launch setting "bundle", else "../resources" or
    // "resources" beside the executable.
    static const std::shared_ptr<Bundle>& main();
    explicit Bundle(std::string resourcePath);

    const std::string& resourcePath() const { return path_; }

    // Looks in the top folder (or the given subfolder), then in the forced
    // language folder, then in "Base.lproj". Type may be empty when the
    // name carries its extension.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type,
                                               const std::string& subdirectory = "") const;
    std::vector<std::string> pathsForResourcesOfType(const std::string& type,
                                                     const std::string& subdirectory = "") const;
    std::optional<std::string> contentsOfResource(const std::string& name, const std::string& type,
                                                  const std::string& subdirectory = "") const;
    // A property-list resource ("<name>.plist"); absent when missing or unreadable.
    Value propertyListResource(const std::string& name) const;

    Value infoDictionary() const;  // "Info.plist"; an empty dictionary when missing
    Value objectForInfoDictionaryKey(const std::string& key) const { return infoDictionary()[key]; }

    // The localised text of a key; when no table has it, the given value,
    // or the key itself when the value is empty.
    std::string localizedString(const std::string& key, const std::string& value = "",
                                const std::string& table = "Localizable") const;

    // The language folder localised lookups use ("nb" for "nb.lproj"); none
    // falls back to the development region of the info list. A language
    // without a folder is kept but finds nothing, so lookups give the key.
    void setForcedLanguage(std::optional<std::string> language);
    const std::optional<std::string>& forcedLanguage() const { return forced_; }
    std::optional<std::string> languageFolderPath() const;

    // The platform's strings format: "key" = "value"; with comments and escapes.
    static Value::ParseResult parseStringsFile(std::string_view text);

private:
    std::string path_;
    std::optional<std::string> forced_;
    mutable std::map<std::string, Value> tableCache_;
    mutable Value info_;
    // The bundle's files by their path inside it, listed at the first
    // look-up, since a bundle does not change while the application runs;
    // none when the folder could not be listed whole (look-ups then ask the
    // file system).
    const std::unordered_set<std::string>* listing() const;
    mutable std::optional<std::unordered_set<std::string>> listing_;
    mutable bool listed_ = false;
};

}  // namespace base
