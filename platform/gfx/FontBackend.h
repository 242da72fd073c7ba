#pragma once

// Internal to gfx: the Pango font map over the registry's own font
// configuration, which holds only the registered files. Only gfx sources
// include this header; it names the libraries' types without including them.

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
    PangoFontMap* fontMap() const { return map_; }
    // A new context at 72 dpi (a point is a unit) without hinting, so that
    // widths are fractional and the same at every scale. The caller unrefs it.
    PangoContext* newContext() const;
    // A description of the face at the size (points); the caller frees it.
    static PangoFontDescription* describe(const FontFace* face, double size);
    // Fills the metrics of a face from the font map.
    void measure(FontFace& face) const;

private:
    // The current map and its configuration. Pango finishes fontconfig work
    // on a thread of its own, and changing a configuration (or a map) while
    // that thread uses it crashes now and then; so a new file makes a fresh
    // configuration and map, and earlier ones are kept, unchanged, for the
    // life of the process.
    FcConfig* config_ = nullptr;
    PangoFontMap* map_ = nullptr;
    std::vector<std::string> files_;
};

}  // namespace gfx
