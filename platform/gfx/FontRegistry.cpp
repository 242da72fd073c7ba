#include "gfx/FontRegistry.h"

#include "base/FileSystem.h"
#include "base/Shared.h"
#include "gfx/FontBackend.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace gfx {

namespace {

// The typeface names the editions ask for, and the platform's text fonts,
// drawn with the shipped Open Sans faces.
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
};

base::ErrorPtr fontError(int code, std::string text) {
    return base::Error::make(FontRegistry::kErrorDomain, code, std::move(text));
}

std::string patternString(FcPattern* p, const char* key) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, key, 0, &s) == FcResultMatch && s) return reinterpret_cast<const char*>(s);
    return {};
}

}  // namespace

const std::shared_ptr<FontRegistry>& FontRegistry::shared() {
    static base::SharedSlot<FontRegistry> slot;
    return slot.get();
}

FontRegistry::FontRegistry() : backend_(std::make_unique<FontBackend>()) {
    for (const auto& [alias, target] : kAliases) aliases_[alias] = target;
}

FontRegistry::~FontRegistry() {
    backend_.reset();
    if (!dataFolder_.empty()) base::FileSystem::removeItem(dataFolder_);
}

base::ErrorPtr FontRegistry::registerFontFile(const std::string& path) {
    if (!base::FileSystem::exists(path)) return fontError(ReadFailed, "The font file could not be read: " + path);
    return registerFile(path, path);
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
        out.close();
        stored = bool(out);
    }
    if (!stored) {
        base::FileSystem::removeItem(path);
        return fontError(ReadFailed, "The font data could not be stored.");
    }
    auto error = registerFile(path, "the font data");
    if (error) base::FileSystem::removeItem(path);
    return error;
}

base::ErrorPtr FontRegistry::registerFile(const std::string& path, const std::string& shownName) {
    int count = 0;
    FcPattern* first = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!first) return fontError(NotAFont, "Not a font: " + shownName);
    std::vector<FontFace> faces;
    for (int i = 0; i < std::max(count, 1); ++i) {
        FcPattern* p = i == 0 ? first : FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), i, nullptr, &count);
        if (!p) continue;
        FontFace face;
        face.file = path;
        face.postscriptName = patternString(p, FC_POSTSCRIPT_NAME);
        face.fullName = patternString(p, FC_FULLNAME);
        face.family = patternString(p, FC_FAMILY);
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(p, FC_SLANT, 0, &slant);
        FcPatternGetInteger(p, FC_WIDTH, 0, &width);
        face.weight = FcWeightToOpenType(weight);
        face.italic = slant != FC_SLANT_ROMAN;
        face.condensed = width < FC_WIDTH_NORMAL;
        FcPatternDestroy(p);
        if (face.postscriptName.empty()) face.postscriptName = face.fullName;
        if (face.postscriptName.empty()) continue;
        faces.push_back(std::move(face));
    }
    if (faces.empty()) return fontError(NotAFont, "Not a font: " + shownName);
    for (const auto& face : faces)
        if (faces_.count(face.postscriptName))
            return fontError(AlreadyRegistered, "A font named " + face.postscriptName + " is already registered.");
    if (!backend_->addFile(path)) return fontError(NotAFont, "Not a font: " + shownName);
    for (auto& face : faces) {
        backend_->measure(face);
        auto shared = std::make_shared<const FontFace>(face);
        faces_[face.postscriptName] = shared;
        if (!face.fullName.empty()) faces_.emplace(face.fullName, shared);
        order_.push_back(shared);
    }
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

void FontRegistry::registerAlias(const std::string& alias, const std::string& target) { aliases_[alias] = target; }

std::shared_ptr<const FontFace> FontRegistry::faceNamed(const std::string& name) const {
    if (auto it = faces_.find(name); it != faces_.end()) return it->second;
    if (auto a = aliases_.find(name); a != aliases_.end())
        if (auto it = faces_.find(a->second); it != faces_.end()) return it->second;
    return nullptr;
}

std::shared_ptr<const FontFace> FontRegistry::defaultFace() const { return order_.empty() ? nullptr : order_.front(); }

}  // namespace gfx
