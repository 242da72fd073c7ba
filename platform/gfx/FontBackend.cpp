#include "gfx/FontBackend.h"

#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace gfx {

FontBackend::FontBackend() {
    // An empty configuration: no system folders, no rules; only what is added.
    config_ = FcConfigCreate();
    map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map_), config_);
}

FontBackend::~FontBackend() {
    // Pango's font map finishes fontconfig work on a thread of its own,
    // which may still be using the map and its configuration after we let
    // go of them (destroying them under it crashed now and then). Both are
    // therefore kept for the life of the process; a registry is made once
    // per process in the application and once per test case in the tests.
}

bool FontBackend::addFile(const std::string& path) {
    // Read on a configuration of its own first, so a file without a face
    // leaves the current map alone; that configuration measures its faces.
    FcConfig* single = FcConfigCreate();
    if (!FcConfigAppFontAddFile(single, reinterpret_cast<const FcChar8*>(path.c_str()))) {
        FcConfigDestroy(single);
        return false;
    }
    PangoFontMap* singleMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(singleMap), single);
    std::lock_guard lock(mu_);
    files_.push_back(path);
    lastFile_ = path;
    lastFileMap_ = singleMap;  // kept, as the others are
    stale_ = true;
    return true;
}

PangoFontMap* FontBackend::currentMap() const {
    std::lock_guard lock(mu_);
    if (stale_) {
        FcConfig* config = FcConfigCreate();
        for (const auto& file : files_) FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        config_ = config;  // the earlier ones stay alive, see the header
        map_ = map;
        stale_ = false;
    }
    return map_;
}

PangoFontMap* FontBackend::fontMap() const { return currentMap(); }

PangoContext* FontBackend::newContext() const { return newContextOn(currentMap()); }

PangoContext* FontBackend::newContextOn(PangoFontMap* map) {
    PangoContext* ctx = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(ctx, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(ctx, FALSE);
    return ctx;
}

PangoFontDescription* FontBackend::describe(const FontFace* face, double size) {
    PangoFontDescription* d = pango_font_description_new();
    if (face) {
        pango_font_description_set_family(d, face->family.c_str());
        pango_font_description_set_weight(d, PangoWeight(face->weight));
        pango_font_description_set_style(d, face->italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_font_description_set_stretch(d, face->condensed ? PANGO_STRETCH_CONDENSED : PANGO_STRETCH_NORMAL);
    } else {
        pango_font_description_set_family(d, "sans");
    }
    // Pango takes sizes up to its int range; a non-finite or huge size is
    // held to something it can lay out.
    const double points = std::isfinite(size) ? std::clamp(size, 0.0, 10000.0) : 0.0;
    pango_font_description_set_absolute_size(d, points * PANGO_SCALE);
    return d;
}

void FontBackend::measure(FontFace& face) const {
    const double size = 1000;
    // A face of the file added last is measured on that file alone, which
    // leaves the map of all files to be made once they are all in.
    PangoFontMap* map = nullptr;
    {
        std::lock_guard lock(mu_);
        if (!lastFile_.empty() && face.file == lastFile_) map = lastFileMap_;
    }
    if (!map) map = currentMap();
    PangoContext* ctx = newContextOn(map);
    PangoFontDescription* d = describe(&face, size);
    if (PangoFont* font = pango_font_map_load_font(map, ctx, d)) {
        PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
        face.ascender = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE) / size;
        face.descender = -pango_font_metrics_get_descent(m) / double(PANGO_SCALE) / size;
        pango_font_metrics_unref(m);
        g_object_unref(font);
    }
    PangoLayout* layout = pango_layout_new(ctx);
    pango_layout_set_font_description(layout, d);
    pango_layout_set_text(layout, "H", 1);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    face.capHeight = ink.height / double(PANGO_SCALE) / size;
    g_object_unref(layout);
    pango_font_description_free(d);
    g_object_unref(ctx);
}

}  // namespace gfx
