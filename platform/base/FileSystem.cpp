/*
 * Wraps POSIX calls and std::filesystem so that failures come back as false, an empty result or
 * the system's reason. Both atomic writers follow one order: fill a temporary file beside the
 * target, flush it, close it, rename it over the target, then flush the folder. The path helpers
 * work on text alone and supply the folder and name that the writers and the stale-file cleanup
 * rely on. The home folders are built from the same helpers.
 */
#include "base/FileSystem.h"

#include "base/LaunchSettings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <sys/stat.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace base {

namespace {

// Shared by the writers and the cleanup, which recognises leftovers by it; the two must agree.
const char* kTemporarySuffix = ".tmp-";

// Flushes a folder's entries (a rename in it) to disk.
void syncFolder(const std::string& folder) {
    // A bare file name has the empty string as its folder, which here means the current one.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Gives up quietly: by now the rename has taken effect, and only its durability is at stake.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileSystem::Contents FileSystem::read(const std::string& path) {
    Contents out;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.missing = errno == ENOENT;
        out.failure = std::strerror(errno);
        return out;
    }
    std::string bytes;
    // Room for the whole file at once: growing by the chunk costs several
    // times the read itself for a file of some hundred kilobytes.
    struct stat st;
    // The size is only a hint for the reservation. The loop below reads until end of file, so a
    // file that grows, or one that reports size 0, is still read to its end.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(std::size_t(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it got any bytes; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.failure = std::strerror(errno);
            ::close(fd);
            return out;
        }
        if (n == 0) break;
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    out.bytes = std::move(bytes);
    return out;
}

// An empty file gives an empty string, while a missing or unreadable one gives no value.
std::optional<std::string> FileSystem::readFile(const std::string& path) { return read(path).bytes; }

bool FileSystem::writeFileAtomically(const std::string& path, const std::string& bytes) {
    std::string dir = deletingLastPathComponent(path);
    if (!dir.empty()) createDirectories(dir);
    // Beside the target because rename cannot cross file systems.
    std::string tmp = path + kTemporarySuffix + "XXXXXX";
    // mkstemp overwrites the six X's in place, so it needs a writable, NUL-terminated buffer;
    // afterwards `name` holds the real path.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            ::unlink(name.data());
            return false;
        }
        // A write may take fewer bytes than asked; go on from where it stopped.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    // close comes first in the condition so that it runs even when the flush failed.
    ok = ::close(fd) == 0 && ok;
    // mkstemp creates the file readable by its owner only; this gives the usual mode before the
    // file appears under its final name.
    if (ok) ::chmod(name.data(), 0644);
    if (!ok || ::rename(name.data(), path.c_str()) != 0) {
        ::unlink(name.data());
        return false;
    }
    // The new name lives in the folder: without this a power cut may bring
    // back the old file, or none.
    syncFolder(dir);
    return true;
}

bool FileSystem::copyFileAtomically(const std::string& from, const std::string& to, std::string* failure) {
    // Saves errno before the cleanup, since close and unlink may change it. A descriptor of -1 or
    // a null name means there is nothing to close or remove.
    auto fail = [&](int fd, const char* tmp) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        if (tmp) ::unlink(tmp);
        if (failure) *failure = std::strerror(error);
        return false;
    };
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(-1, nullptr);
    std::string tmp = to + kTemporarySuffix + "XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int out = ::mkstemp(name.data());
    if (out < 0) {
        // Kept across the close, so that the reason reported is mkstemp's.
        const int error = errno;
        ::close(in);
        errno = error;
        return fail(-1, nullptr);
    }
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(in);
            return fail(out, name.data());
        }
        if (n == 0) break;
        // Of 65536 bytes read, a write may take 40000; the next one then starts at offset 40000
        // with 25536 left.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                ::close(in);
                return fail(out, name.data());
            }
            done += w;
        }
    }
    ::close(in);
    if (::fsync(out) != 0) return fail(out, name.data());
    // The descriptor is given up from here on, so failures pass -1 and only remove the temporary
    // file.
    if (::close(out) != 0) return fail(-1, name.data());
    ::chmod(name.data(), 0644);
    if (::rename(name.data(), to.c_str()) != 0) return fail(-1, name.data());
    syncFolder(deletingLastPathComponent(to));
    return true;
}

// Call it when no write to the path is under way, as a live temporary file has the same form of
// name. For "/d/a.json" the prefix is "a.json.tmp-", 11 characters, so only names of 17 characters
// that start with it go.
void FileSystem::removeStaleTemporaryFiles(const std::string& path) {
    const std::string folder = deletingLastPathComponent(path);
    const std::string prefix = lastPathComponent(path) + kTemporarySuffix;
    for (const auto& name : contentsOfDirectory(folder.empty() ? "." : folder)) {
        // mkstemp's six characters after the suffix, nothing else.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            ::unlink(join(folder, name).c_str());
    }
}

bool FileSystem::exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileSystem::isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileSystem::createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Asks for the end state, because create_directories also returns false when the folder
    // already exists.
    return fs::is_directory(path, ec);
}

bool FileSystem::removeItem(const std::string& path) {
    std::error_code ec;
    // False when nothing was there, as the count is then 0. An error gives the largest count, not
    // 0, hence the second test.
    return fs::remove_all(path, ec) > 0 && !ec;
}

// An existing file at the target is replaced; use moveItemWithoutReplacing to keep it.
bool FileSystem::moveItem(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

bool FileSystem::moveItemWithoutReplacing(const std::string& from, const std::string& to, std::string* failure) {
    // The kernel checks and renames in one step, so no other process can create the target in
    // between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // A file system without that form of rename: a new link fails as well
    // when the target exists.
    if ((errno == EINVAL || errno == ENOSYS) && ::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (failure) *failure = std::strerror(errno);
    return false;
}

std::vector<std::string> FileSystem::contentsOfDirectory(const std::string& path) {
    std::vector<std::string> out;
    std::error_code ec;
    // An error ends the walk: an unreadable folder gives an empty list.
    for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<long long> FileSystem::fileSize(const std::string& path) {
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<long long>(n);
}

// Adds a slash only where `a` lacks one: "/a/" and "b" give "/a/b". An empty side yields the other
// unchanged.
std::string FileSystem::join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

// Trailing slashes don't count: "/a/b/" gives "b". The root alone gives an empty string.
std::string FileSystem::lastPathComponent(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// "/a/b/" gives "/a", "/b" gives "/", and "b" gives an empty string, which callers take as the
// current folder.
std::string FileSystem::deletingLastPathComponent(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

std::string FileSystem::pathExtension(const std::string& path) {
    std::string last = lastPathComponent(path);
    auto dot = last.rfind('.');
    // A leading dot marks a hidden file, not an extension: ".profile" has none, while "a.tar.gz"
    // gives "gz".
    if (dot == std::string::npos || dot == 0) return "";
    return last.substr(dot + 1);
}

std::string FileSystem::executablePath() {
    std::error_code ec;
    // Linux keeps a link to the running program here.
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string FileSystem::makeTemporaryDirectory(const std::string& prefix) {
    std::string base = fs::temp_directory_path().string();
    std::string tmpl = join(base, prefix + "-XXXXXX");
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    // mkdtemp creates the folder and fills in the X's in one step, so the name is unique; an empty
    // string means failure.
    if (!::mkdtemp(name.data())) return "";
    return name.data();
}

// Looked up on each call. Without the setting or HOME it is "/tmp/.radio-home".
std::string Home::path() {
    if (auto h = LaunchSettings::get("home")) return *h;
    const char* user = std::getenv("HOME");
    return FileSystem::join(user ? user : "/tmp", ".radio-home");
}

std::string Home::documentsPath() { return FileSystem::join(path(), "Documents"); }
std::string Home::cachesPath() { return FileSystem::join(path(), "Library/Caches"); }
std::string Home::preferencesPath() { return FileSystem::join(path(), "Library/Preferences"); }

}  // namespace base
