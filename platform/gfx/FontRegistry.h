#pragma once

#include "base/Error.h"
#include "base/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

struct FontFace;
class FontBackend;

// The fonts of the process: faces registered at run time from font files or
// their bytes, looked up by name. No system font is consulted. Typeface
// names of the editions map to the shipped faces through one alias table.
class FontRegistry {
public:
    static const std::shared_ptr<FontRegistry>& shared();
    FontRegistry();
    ~FontRegistry();
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    static constexpr const char* kErrorDomain = "gfx.FontErrorDomain";
    enum ErrorCode { NotAFont = 1, AlreadyRegistered = 2, ReadFailed = 3 };

    // Registers the faces of a TrueType or OpenType file. An error when the
    // file is no font or a face of that name is already registered.
    base::ErrorPtr registerFontFile(const std::string& path);
    base::ErrorPtr registerFontData(const base::Data& bytes);
    // A face for the characters the registered faces have no glyph for
    // (symbols, arrows): text draws them from it, but no name finds it and
    // it is never the default face. An error when the file is no font.
    base::ErrorPtr registerFallbackFontFile(const std::string& path);
    // Reads the faces of files about to be registered (either way) several
    // at once, so that registering them one by one is quick. The faces of a
    // file the index at indexPath (if there is one) holds unchanged since it
    // was written are taken from the index instead.
    void readAhead(const std::vector<std::string>& paths, const std::string& indexPath = {});
    // Writes an index of the files' faces to the path, for readAhead: the
    // files lie in the index's folder. False when it could not be written.
    static bool writeIndex(const std::vector<std::string>& paths, const std::string& indexPath);

    std::vector<std::string> familyNames() const;  // sorted
    std::vector<std::string> fontNamesForFamily(const std::string& family) const;
    bool hasFont(const std::string& name) const;
    // Another name for a face; it resolves while the target is registered.
    void registerAlias(const std::string& alias, const std::string& target);

    std::shared_ptr<const FontFace> faceNamed(const std::string& name) const;
    std::shared_ptr<const FontFace> defaultFace() const;  // the first face registered
    FontBackend& backend() const { return *backend_; }
    // Counts the changes to what a font name resolves to or what glyphs
    // text finds (faces, fallbacks and aliases added), so that a text
    // measured before one is measured again.
    std::uint64_t generation() const { return generation_; }

private:
    base::ErrorPtr registerFile(const std::string& path, const std::string& shownName);
    std::map<std::string, std::shared_ptr<const FontFace>> faces_;  // by PostScript and full name
    std::vector<std::shared_ptr<const FontFace>> order_;
    std::map<std::string, std::string> aliases_;
    std::shared_ptr<FontBackend> backend_;  // shared with the faces it measures
    std::string dataFolder_;  // registered bytes are kept as files here
    int dataCount_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace gfx
