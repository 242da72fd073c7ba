/*
 * Resolves resource names to files under one folder and reads property lists and localised texts
 * from them. A look-up builds candidate paths, tests them against a listing made once, or against
 * the file system when that listing is incomplete, and the readers then parse what was found. The
 * language folder depends on the forced language or on the info list, so both feed resource and
 * text look-ups. The listing, info list and text tables are filled lazily inside const methods
 * without a lock, so even reads change shared state.
 */
#include "base/Bundle.h"

#include "base/Error.h"
#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/Shared.h"

#include <cctype>
#include <filesystem>
#include <string_view>

namespace base {

// The launch setting wins and is taken as it stands. Otherwise, for an executable "/app/bin/run",
// "/app/resources" is used if it is a folder, else "/app/bin/resources", whether or not that
// exists.
const std::shared_ptr<Bundle>& Bundle::main() {
    static SharedSlot<Bundle> slot;
    return slot.get([] {
        std::string path;
        if (auto p = LaunchSettings::get("bundle")) {
            path = *p;
        } else {
            std::string exeDir = FileSystem::deletingLastPathComponent(FileSystem::executablePath());
            std::string up = FileSystem::join(FileSystem::deletingLastPathComponent(exeDir), "resources");
            std::string beside = FileSystem::join(exeDir, "resources");
            path = FileSystem::isDirectory(up) ? up : beside;
        }
        return std::make_shared<Bundle>(path);
    });
}

namespace {

// Whether the path after `from` names a place inside the folder plainly:
// no empty, "." or ".." part, as the listing of a folder names its files.
bool isPlainRelative(const std::string& path, std::size_t from) {
    std::size_t start = from;
    // The bound includes the end of the text so that a trailing slash leaves one last empty part:
    // "a/" gives "a", then "", and is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// What the paths of the files in a folder begin with.
std::string insideOf(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

Bundle::Bundle(std::string resourcePath) : path_(std::move(resourcePath)) {}

// The first folder holding the file wins, so a file in the top folder hides a localised one of the
// same name. A given subdirectory replaces the top folder only; the language folders are still
// taken directly under the bundle.
std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type,
                                                   const std::string& subdirectory) const {
    // A name may contain slashes to reach into subfolders, but two dots in a row refuse it
    // anywhere, even in "a..b".
    if (name.find("..") != std::string::npos || type.find('/') != std::string::npos) return std::nullopt;
    std::string file = type.empty() ? name : name + "." + type;
    std::vector<std::string> folders;
    folders.push_back(subdirectory.empty() ? path_ : FileSystem::join(path_, subdirectory));
    if (auto lang = languageFolderPath()) folders.push_back(*lang);
    folders.push_back(FileSystem::join(path_, "Base.lproj"));
    const auto* files = listing();
    const std::string top = insideOf(path_);
    for (auto& f : folders) {
        std::string p = FileSystem::join(f, file);
        // The listing holds one spelling of each path, so only a plainly spelled path may be
        // judged by it. One with "./" or a doubled slash could name a real file and still not be
        // in the set; it goes to the file system below.
        if (files && p.size() > top.size() && p.compare(0, top.size(), top) == 0 && isPlainRelative(p, top.size())) {
            if (files->count(p.substr(top.size()))) return p;
            // A complete listing settles the matter: a file not in it is missing here, and the
            // next folder is tried without touching the disk.
            continue;
        }
        std::error_code error;
        const auto status = std::filesystem::status(p, error);
        if (!error && std::filesystem::exists(status) && !std::filesystem::is_directory(status)) return p;
    }
    return std::nullopt;
}

// The returned pointer refers to a member and lives as long as the bundle. Null means the listing
// can't prove a file missing, so callers must ask the file system.
const std::unordered_set<std::string>* Bundle::listing() const {
    if (!listed_) {
        // Set before the walk so that a folder that fails to list is not walked again at every
        // look-up.
        listed_ = true;
        namespace fs = std::filesystem;
        std::unordered_set<std::string> files;
        std::error_code error;
        const std::string top = insideOf(path_);
        fs::recursive_directory_iterator it(path_, error), end;
        bool whole = !error && !path_.empty();
        for (; whole && it != end; it.increment(error)) {
            // A folder reached through a link is not walked: such a bundle
            // is asked of the file system.
            if (it->is_symlink(error) && it->is_directory(error)) whole = false;
            if (error) whole = false;
            if (!whole) break;
            const std::string& path = it->path().native();
            // Folders are left out because a resource path must name a file. Keys lose the
            // bundle's prefix: "/app/resources/img/a.png" is kept as "img/a.png".
            if (it->is_directory(error) || path.compare(0, top.size(), top) != 0) continue;
            files.insert(path.substr(top.size()));
        }
        // A failed increment turns the iterator into the end one, which looks like a finished
        // walk; only the error tells them apart.
        if (error) whole = false;
        if (whole) listing_ = std::move(files);
    }
    return listing_ ? &*listing_ : nullptr;
}

// Reads the one folder afresh at each call, without the listing, subfolders or language folders.
std::vector<std::string> Bundle::pathsForResourcesOfType(const std::string& type,
                                                         const std::string& subdirectory) const {
    std::string folder = subdirectory.empty() ? path_ : FileSystem::join(path_, subdirectory);
    std::vector<std::string> out;
    for (auto& name : FileSystem::contentsOfDirectory(folder)) {
        std::string p = FileSystem::join(folder, name);
        if (!FileSystem::isDirectory(p) && FileSystem::pathExtension(name) == type) out.push_back(p);
    }
    return out;
}

std::optional<std::string> Bundle::contentsOfResource(const std::string& name, const std::string& type,
                                                      const std::string& subdirectory) const {
    auto p = pathForResource(name, type, subdirectory);
    if (!p) return std::nullopt;
    return FileSystem::readFile(*p);
}

// Goes through the full folder search, so a language folder can supply the list. Nothing is
// cached: each call reads and parses again.
Value Bundle::propertyListResource(const std::string& name) const {
    auto text = contentsOfResource(name, "plist");
    if (!text) return {};
    auto parsed = Value::parsePropertyList(*text);
    return parsed.ok() ? parsed.value : Value();
}

Value Bundle::infoDictionary() const {
    if (info_.isAbsent()) {
        // Read directly rather than through pathForResource, which asks for the language folder
        // and so for this dictionary; with nothing stored yet, that would recurse without end.
        auto text = FileSystem::readFile(FileSystem::join(path_, "Info.plist"));
        Value parsed;
        if (text) {
            auto r = Value::parsePropertyList(*text);
            if (r.ok() && r.value.isDictionary()) parsed = r.value;
        }
        // A failure is stored as an empty dictionary, since an absent value means "not read yet"
        // and would cause a new read each time.
        info_ = parsed.isAbsent() ? Value::dictionary() : parsed;
    }
    return info_;
}

void Bundle::setForcedLanguage(std::optional<std::string> language) {
    forced_ = std::move(language);
    // Cache keys already carry the folder, so this does not keep languages apart; it drops the old
    // tables and makes the next look-up read its file again.
    tableCache_.clear();
}

std::optional<std::string> Bundle::languageFolderPath() const {
    std::string lang;
    // A forced language wins even when it is unusable: an empty one gives no folder rather than
    // the development region.
    if (forced_) {
        lang = *forced_;
    } else if (auto dev = infoDictionary()["CFBundleDevelopmentRegion"].string()) {
        lang = *dev;
    } else {
        return std::nullopt;
    }
    if (lang.empty() || lang.find('/') != std::string::npos || lang.find("..") != std::string::npos)
        return std::nullopt;
    return FileSystem::join(path_, lang + ".lproj");
}

// Searches a single table in a single language folder; "Base.lproj" is not tried.
std::string Bundle::localizedString(const std::string& key, const std::string& value, const std::string& table) const {
    auto folder = languageFolderPath();
    std::string fallback = value.empty() ? key : value;
    if (!folder) return fallback;
    std::string cacheKey = *folder + "|" + table;
    auto it = tableCache_.find(cacheKey);
    if (it == tableCache_.end()) {
        // A missing or unreadable table is cached as an empty one, so its file is tried once until
        // the forced language is set again.
        Value t = Value::dictionary();
        if (auto text = FileSystem::readFile(FileSystem::join(*folder, table + ".strings"))) {
            auto parsed = parseStringsFile(*text);
            if (parsed.ok()) t = parsed.value;
        }
        it = tableCache_.emplace(cacheKey, t).first;
    }
    if (auto s = it->second[key].string()) return *s;
    return fallback;
}

namespace {

// Writes a code point as one to four bytes, the lead byte telling how many. U+20AC takes three:
// 0xE2, 0x82, 0xAC.
void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A single pass over the text with one cursor, i_, which skip and token both move forward. It
// holds only a view, so the text must outlive it.
class StringsParser {
public:
    explicit StringsParser(std::string_view t) : s_(t) {}

    // Each round reads one entry. The text may end only between entries, the last semicolon is
    // required, and any error discards the entries already read.
    Value::ParseResult parse() {
        Value out = Value::dictionary();
        for (;;) {
            if (!skip()) return fail();
            if (i_ >= s_.size()) break;
            std::string key, value;
            if (!token(key)) return fail();
            if (!skip()) return fail();
            if (i_ < s_.size() && s_[i_] == ';') {  // "key"; means the key is its own value
                ++i_;
                out.set(key, Value(key));
                continue;
            }
            if (i_ >= s_.size() || s_[i_] != '=') return fail();
            ++i_;
            if (!skip() || !token(value) || !skip()) return fail();
            if (i_ >= s_.size() || s_[i_] != ';') return fail();
            ++i_;
            out.set(key, Value(value));
        }
        return {out, nullptr};
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;

    // The offset is where the cursor stopped, counted after a byte order mark if there was one.
    Value::ParseResult fail() const {
        return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode,
                                     "strings file is not readable near byte " + std::to_string(i_))};
    }

    // Passes blanks and comments. False means only an unclosed block comment, with the cursor left
    // at its opening; reaching the end of the text is true.
    bool skip() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++i_;
            } else if (s_.substr(i_, 2) == "/*") {
                auto end = s_.find("*/", i_ + 2);
                if (end == std::string_view::npos) return false;
                i_ = end + 2;
            } else if (s_.substr(i_, 2) == "//") {
                auto end = s_.find('\n', i_);
                i_ = end == std::string_view::npos ? s_.size() : end + 1;
            } else {
                break;
            }
        }
        return true;
    }

    // Reads a quoted text or a bare word. The quoted form appends to `out`, so the caller must
    // pass an empty string.
    bool token(std::string& out) {
        if (i_ >= s_.size()) return false;
        if (s_[i_] != '"') {
            std::size_t start = i_;
            while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_' ||
                                      s_[i_] == '.' || s_[i_] == '-'))
                ++i_;
            // Without this, a stray "=" or ";" would pass as an empty word.
            if (i_ == start) return false;
            out = std::string(s_.substr(start, i_ - start));
            return true;
        }
        ++i_;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return false;
            char e = s_[i_++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'U':
            case 'u': {
                if (i_ + 4 > s_.size()) return false;
                unsigned cp = 0;
                for (int k = 0; k < 4; ++k) {
                    char h = s_[i_++];
                    cp <<= 4;
                    if (h >= '0' && h <= '9') cp |= static_cast<unsigned>(h - '0');
                    else if (h >= 'a' && h <= 'f') cp |= static_cast<unsigned>(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F') cp |= static_cast<unsigned>(h - 'A' + 10);
                    else return false;
                }
                appendUtf8(out, cp);
                break;
            }
            // An unknown escape stands for its own character, so \' gives an apostrophe.
            default: out += e;
            }
        }
        // The loop also stops at the end of the text, which means the closing quote is missing.
        if (i_ >= s_.size()) return false;
        ++i_;
        return true;
    }
};

}  // namespace

Value::ParseResult Bundle::parseStringsFile(std::string_view text) {
    // The mark would otherwise stand where the first key is expected.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    return StringsParser(text).parse();
}

}  // namespace base
