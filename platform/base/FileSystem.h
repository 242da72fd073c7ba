#pragma once

#include <optional>
#include <string>
#include <vector>

namespace base {

// Files and folders, with errors as return values.
class FileSystem {
public:
    // A whole file, or why there is none: no file at the path, or one that
    // cannot be read (the system's reason).
    struct Contents {
        std::optional<std::string> bytes;
        bool missing = false;
        std::string failure;
    };
    static Contents read(const std::string& path);
    static std::optional<std::string> readFile(const std::string& path);
    // Writes to a temporary file beside the target, flushes it to disk and
    // renames it over the target, then flushes the folder, so a reader sees
    // the old or the new file, also after a power cut.
    static bool writeFileAtomically(const std::string& path, const std::string& bytes);
    // Copies a file the same way: into a temporary file beside the target,
    // renamed over it once complete. On failure the target is as it was and
    // the system's reason is given.
    static bool copyFileAtomically(const std::string& from, const std::string& to, std::string* failure = nullptr);
    // Removes what writes to the path left behind when they were killed
    // before their rename (their temporary files beside it).
    static void removeStaleTemporaryFiles(const std::string& path);
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool createDirectories(const std::string& path);
    static bool removeItem(const std::string& path);  // a file or a whole folder
    static bool moveItem(const std::string& from, const std::string& to);
    // Never replaces what is at the target; the system's reason on failure.
    static bool moveItemWithoutReplacing(const std::string& from, const std::string& to,
                                         std::string* failure = nullptr);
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
