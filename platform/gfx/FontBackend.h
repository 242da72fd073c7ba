#pragma once

// Internal to gfx: the Pango font map over the registry's own font
// configuration, which holds only the registered files. Only gfx sources
// include this header; it names the libraries' types without including them.

#include <mutex>
#include <string>
#include <vector>

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _FcConfig FcConfig;

namespace gfx {

// One registered face; metrics are per point of size.
struct FontFace {
    std::string postscriptName;
    std::string fullName;
    std::string family;
    std::string file;
    int weight = 400;  // 100 thin .. 900 black
    bool italic = false;
    bool condensed = false;
    double ascender = 0;
    double descender = 0;  // negative
    double capHeight = 0;
};

class FontBackend {
public:
    FontBackend();
    ~FontBackend();
    FontBackend(const FontBackend&) = delete;
    FontBackend& operator=(const FontBackend&) = delete;

    // Adds a file to the configuration; false when it holds no face.
    bool addFile(const std::string& path);
    PangoFontMap* fontMap() const;
    // A new context at 72 dpi (a point is a unit) without hinting, so that
    // widths are fractional and the same at every scale. The caller unrefs it.
    PangoContext* newContext() const;
    // A description of the face at the size (points); the caller frees it.
    static PangoFontDescription* describe(const FontFace* face, double size);
    // Fills the metrics of a face (one of the files added) from the font map.
    void measure(FontFace& face) const;

private:
    // The current map and its configuration. Pango finishes fontconfig work
    // on a thread of its own, and changing a configuration (or a map) while
    // that thread uses it crashes now and then; so new files make a fresh
    // configuration and map, and earlier ones are kept, unchanged, for the
    // life of the process. The fresh ones are made when text next needs
    // them, so files added one after another are read once more in all,
    // not once more each.
    PangoFontMap* currentMap() const;
    static PangoContext* newContextOn(PangoFontMap* map);
    mutable std::mutex mu_;
    mutable FcConfig* config_ = nullptr;
    mutable PangoFontMap* map_ = nullptr;
    mutable bool stale_ = false;
    std::vector<std::string> files_;
    // The map of the file added last, on a configuration of that file
    // alone: what measuring its faces needs.
    std::string lastFile_;
    PangoFontMap* lastFileMap_ = nullptr;
};

}  // namespace gfx
