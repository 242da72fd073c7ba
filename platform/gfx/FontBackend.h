#pragma once

// Internal to gfx: the Pango font map over the registry's own font
// configuration, which holds only the registered files. Only gfx sources
// include this header; it names the libraries' types without including them.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _FcConfig FcConfig;
typedef struct _FcFontSet FcFontSet;

namespace gfx {

class FontBackend;

// One registered face. Its metrics are per point of size, measured the
// first time they are asked for (most faces a run registers are never
// drawn).
struct FontFace {
    struct Metrics {
        double ascender = 0;
        double descender = 0;  // negative
        double capHeight = 0;
    };

    std::string postscriptName;
    std::string fullName;
    std::string family;
    std::string file;
    int weight = 400;  // 100 thin .. 900 black
    bool italic = false;
    bool condensed = false;
    std::shared_ptr<const FontBackend> backend;  // what measures it

    const Metrics& metrics() const;

private:
    mutable std::once_flag measured_;
    mutable Metrics metrics_;
};

class FontBackend {
public:
    FontBackend();
    ~FontBackend();
    FontBackend(const FontBackend&) = delete;
    FontBackend& operator=(const FontBackend&) = delete;

    // Reads the faces of a file for the maps made from now on; none when it
    // holds no face, and then nothing changes.
    std::vector<std::shared_ptr<FontFace>> addFile(const std::string& path);
    // Takes back the file added last (its faces were refused).
    void removeLastFile();
    // Reads the faces of files about to be added, several at once on
    // threads of their own; adding one of them then takes what was read
    // (reading a file's faces, their character sets above all, is what
    // adding costs). Files not added by the end of the registry stay unused.
    // A file the index (indexOf's text, for files in the folder) holds as it
    // is now (its size and time of change) is taken from there instead.
    void readAhead(const std::vector<std::string>& paths, std::string_view index = {}, const std::string& folder = {});
    // The faces of the files in the folder, written down for readAhead.
    static std::string indexOf(const std::vector<std::string>& paths, const std::string& folder);
    PangoFontMap* fontMap() const;
    // A new context at 72 dpi (a point is a unit) without hinting, so that
    // widths are fractional and the same at every scale. The caller unrefs it.
    PangoContext* newContext() const;
    // A description of the face at the size (points); the caller frees it.
    static PangoFontDescription* describe(const FontFace* face, double size);
    // The metrics of a face of one of the files added, from the font map.
    FontFace::Metrics measure(const FontFace& face) const;

private:
    // The current map and its configuration. Pango finishes fontconfig work
    // on a thread of its own, and changing a configuration (or a map) while
    // that thread uses it crashes now and then; so a configuration is only
    // filled before any map uses it, new files after that go into a fresh
    // one, and those that maps use are kept, unchanged, for the life of the
    // process. The map over the fresh one is made when text next needs it,
    // so each file is read once for a run of additions.
    PangoFontMap* currentMap() const;
    static PangoContext* newContextOn(PangoFontMap* map);
    mutable std::mutex mu_;
    mutable FcConfig* config_ = nullptr;  // the current map's
    mutable PangoFontMap* map_ = nullptr;
    // Every file added so far, read into a configuration no map uses yet
    // (made again from the files when needed).
    mutable FcConfig* pending_ = nullptr;
    std::vector<std::string> files_;
    mutable std::vector<std::string> mapped_;  // the current map's files
    // The faces read ahead of their adding, by path (owned here).
    std::vector<std::pair<std::string, FcFontSet*>> readAhead_;
};

}  // namespace gfx
