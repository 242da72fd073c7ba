#pragma once

#include <optional>
#include <string>
#include <vector>

namespace base {

// Files and folders, with errors as return values.
class FileSystem {
public:
    static std::optional<std::string> readFile(const std::string& path);
    // Writes to a temporary file beside the target, flushes it to disk and
    // renames it over the target, so a reader sees the old or the new file.
    static bool writeFileAtomically(const std::string& path, const std::string& bytes);
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool createDirectories(const std::string& path);
    static bool removeItem(const std::string& path);  // a file or a whole folder
    static bool moveItem(const std::string& from, const std::string& to);
    static std::vector<std::string> contentsOfDirectory(const std::string& path);  // names, sorted
    static std::optional<long long> fileSize(const std::string& path);
    static std::string join(const std::string& a, const std::string& b);
    static std::string lastPathComponent(const std::string& path);
    static std::string deletingLastPathComponent(const std::string& path);
    static std::string pathExtension(const std::string& path);
    static std::string executablePath();
    // A new empty folder under the system's temporary folder.
    static std::string makeTemporaryDirectory(const std::string& prefix);
};

// The application's home: user defaults, documents, caches and the search
// index live under it. Set by the launch setting "home".
class Home {
public:
    static std::string path();
    static std::string documentsPath();
    static std::string cachesPath();
    static std::string preferencesPath();
};

}  // namespace base
