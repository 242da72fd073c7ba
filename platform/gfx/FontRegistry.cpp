/*
 * Keeps the faces that fonts are looked up by, under their PostScript and full names, with aliases
 * on top. A file goes first to the backend, which reads its faces; the names are then checked, and
 * either all the faces are entered or the file is taken back. Font data takes the same path once
 * stored as a file. readAhead is optional and helps only the registrations that come after it.
 */
#include "gfx/FontRegistry.h"

#include "base/FileSystem.h"
#include "base/Shared.h"
#include "gfx/FontBackend.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace gfx {

namespace {

// The typeface names the editions ask for, the platform's text fonts and
// the one plain face a screen names (the debug screen's picker rows), drawn
// with the shipped Open Sans faces.
const std::pair<const char*, const char*> kAliases[] = {
    {"System", "OpenSans"},
    {"System-Bold", "OpenSans-Bold"},
    {"System-Italic", "OpenSans-Italic"},
    {"OpenSans-Regular", "OpenSans"},
    {"LFTEtica-Regular", "OpenSans"},
    {"LFTEtica-Book", "OpenSans"},
    {"LFTEtica-Light", "OpenSans-Light"},
    {"LFTEtica-SemiBold", "OpenSans-Semibold"},
    {"LFTEtica-SemiBoldItalic", "OpenSans-SemiboldItalic"},
    {"LFTEtica-Bold", "OpenSans-Bold"},
    {"LFTEtica-ExtraBold", "OpenSans-Extrabold"},
    {"Gibson-Regular", "OpenSans"},
    {"Gibson-Light", "OpenSans-Light"},
    {"Gibson-SemiBold", "OpenSans-Semibold"},
    {"Gibson-SemiBoldItalic", "OpenSans-SemiboldItalic"},
    {"Gibson-Bold", "OpenSans-Bold"},
    {"Helvetica", "OpenSans"},
};

base::ErrorPtr fontError(int code, std::string text) {
    return base::Error::make(FontRegistry::kErrorDomain, code, std::move(text));
}

}  // namespace

const std::shared_ptr<FontRegistry>& FontRegistry::shared() {
    static base::SharedSlot<FontRegistry> slot;
    return slot.get();
}

FontRegistry::FontRegistry() : backend_(std::make_shared<FontBackend>()) {
    // Targets need not be registered yet; faceNamed resolves them at each lookup.
    for (const auto& [alias, target] : kAliases) aliases_[alias] = target;
}

FontRegistry::~FontRegistry() {
    // Drops only the registry's own hold: the faces it entered hold the backend too, so a Font
    // that outlives the registry keeps it alive.
    backend_.reset();
    if (!dataFolder_.empty()) base::FileSystem::removeItem(dataFolder_);
}

void FontRegistry::readAhead(const std::vector<std::string>& paths, const std::string& indexPath) {
    const auto index = indexPath.empty() ? std::nullopt : base::FileSystem::readFile(indexPath);
    // Without an index the text is empty, parseIndex returns no entries and the files are read
    // from themselves.
    backend_->readAhead(paths, index ? std::string_view(*index) : std::string_view(),
                        base::FileSystem::deletingLastPathComponent(indexPath));
}

bool FontRegistry::writeIndex(const std::vector<std::string>& paths, const std::string& indexPath) {
    // Paths are written relative to the index's folder; a file outside it is left out.
    const std::string index = FontBackend::indexOf(paths, base::FileSystem::deletingLastPathComponent(indexPath));
    return base::FileSystem::writeFileAtomically(indexPath, index);
}

base::ErrorPtr FontRegistry::registerFontFile(const std::string& path) {
    if (!base::FileSystem::exists(path)) return fontError(ReadFailed, "The font file could not be read: " + path);
    return registerFile(path, path);
}

base::ErrorPtr FontRegistry::registerFallbackFontFile(const std::string& path) {
    if (!base::FileSystem::exists(path)) return fontError(ReadFailed, "The font file could not be read: " + path);
    // In the text engine's configuration its faces come after the named
    // ones in every match, so they only stand in where those have no glyph.
    if (backend_->addFile(path).empty()) return fontError(NotAFont, "Not a font: " + path);
    // The faces enter neither faces_ nor order_, so this call makes none of them findable by name
    // or the default.
    ++generation_;
    return nullptr;
}

base::ErrorPtr FontRegistry::registerFontData(const base::Data& bytes) {
    // The text engine reads faces from files, so the bytes are kept in a
    // private folder for the life of the registry.
    if (dataFolder_.empty()) dataFolder_ = base::FileSystem::makeTemporaryDirectory("radio-fonts");
    const std::string path = base::FileSystem::join(dataFolder_, "font-" + std::to_string(++dataCount_) + ".ttf");
    // A folder of this process's own, read back at once and never after a
    // restart: a plain write, without the syncing a lasting file needs.
    bool stored = false;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes the last bytes, so the state tested next covers them too, and the
        // backend then finds the whole file.
        out.close();
        stored = bool(out);
    }
    if (!stored) {
        base::FileSystem::removeItem(path);
        return fontError(ReadFailed, "The font data could not be stored.");
    }
    auto error = registerFile(path, "the font data");
    // Kept on success, since the backend may read the file again when it rebuilds its
    // configuration.
    if (error) base::FileSystem::removeItem(path);
    return error;
}

base::ErrorPtr FontRegistry::registerFile(const std::string& path, const std::string& shownName) {
    auto faces = backend_->addFile(path);
    if (faces.empty()) return fontError(NotAFont, "Not a font: " + shownName);
    // addFile has already recorded the file, so a refusal has to undo that. The names are checked
    // before any face is entered. faces_ also holds full names, so a PostScript name equal to an
    // earlier face's full name is refused too.
    for (const auto& face : faces)
        if (faces_.count(face->postscriptName)) {
            backend_->removeLastFile();
            return fontError(AlreadyRegistered, "A font named " + face->postscriptName + " is already registered.");
        }
    for (auto& face : faces) {
        // Has to be set before the first metrics() call, which measures once and without a backend
        // would keep zeros for good.
        face->backend = backend_;
        faces_[face->postscriptName] = face;
        // emplace keeps an existing entry, so a full name already taken stays with the earlier
        // face.
        if (!face->fullName.empty()) faces_.emplace(face->fullName, face);
        order_.push_back(face);
    }
    ++generation_;
    return nullptr;
}

std::vector<std::string> FontRegistry::familyNames() const {
    std::set<std::string> names;
    for (const auto& f : order_) names.insert(f->family);
    return {names.begin(), names.end()};
}

std::vector<std::string> FontRegistry::fontNamesForFamily(const std::string& family) const {
    std::vector<std::string> names;
    for (const auto& f : order_)
        if (f->family == family) names.push_back(f->postscriptName);
    return names;
}

bool FontRegistry::hasFont(const std::string& name) const { return faceNamed(name) != nullptr; }

void FontRegistry::registerAlias(const std::string& alias, const std::string& target) {
    aliases_[alias] = target;
    ++generation_;
}

std::shared_ptr<const FontFace> FontRegistry::faceNamed(const std::string& name) const {
    if (auto it = faces_.find(name); it != faces_.end()) return it->second;
    // A registered name wins over an alias. Aliases go one step: "System" leads to "OpenSans",
    // which must itself be a key of faces_, and a target that is only another alias finds nothing.
    if (auto a = aliases_.find(name); a != aliases_.end())
        if (auto it = faces_.find(a->second); it != faces_.end()) return it->second;
    return nullptr;
}

std::shared_ptr<const FontFace> FontRegistry::defaultFace() const { return order_.empty() ? nullptr : order_.front(); }

}  // namespace gfx
