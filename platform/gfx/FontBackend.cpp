#include "gfx/FontBackend.h"

#include "base/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <thread>
#include <sys/stat.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace gfx {

namespace {

std::string patternString(FcPattern* p, const char* key) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, key, 0, &s) == FcResultMatch && s) return reinterpret_cast<const char*>(s);
    return {};
}

// A face of a file as fontconfig read it; none for a face without a name,
// and none for the named instances of a variable font (the file's own faces
// are what is registered).
std::shared_ptr<FontFace> faceOf(FcPattern* p, const std::string& path) {
    int index = 0;
    FcBool variable = FcFalse;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    FcPatternGetBool(p, FC_VARIABLE, 0, &variable);
    if (index >= 0x10000 || variable) return nullptr;
    auto face = std::make_shared<FontFace>();
    face->file = path;
    face->postscriptName = patternString(p, FC_POSTSCRIPT_NAME);
    face->fullName = patternString(p, FC_FULLNAME);
    face->family = patternString(p, FC_FAMILY);
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(p, FC_SLANT, 0, &slant);
    FcPatternGetInteger(p, FC_WIDTH, 0, &width);
    face->weight = FcWeightToOpenType(weight);
    face->italic = slant != FC_SLANT_ROMAN;
    face->condensed = width < FC_WIDTH_NORMAL;
    if (face->postscriptName.empty()) face->postscriptName = face->fullName;
    if (face->postscriptName.empty()) return nullptr;
    return face;
}

FcConfig* configOf(const std::vector<std::string>& files) {
    FcConfig* config = FcConfigCreate();
    for (const auto& file : files) FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
    return config;
}

// No system font is used, so fontconfig's configuration of them is never
// loaded: an empty one becomes the process's current configuration before
// the first map. (Pango's start loads the current one on a thread of its
// own and waits for it before the first map takes its own configuration.)
void leaveSystemFontsUnread() {
    static std::once_flag once;
    std::call_once(once, [] { FcConfigSetCurrent(FcConfigCreate()); });
}

// Every face of the file (-1), as adding the file reads it, into the set.
void readFaces(const std::string& path, FcFontSet* into) {
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(path.c_str()), unsigned(-1), nullptr, nullptr, into);
}

// An index of font files: a first line naming the form, then for each file
// a line "file <size> <changed> <faces> <path>" (the size in bytes, the time
// of its last change in nanoseconds, how many faces follow, and the path
// from the index's folder to the file), and for each face a line "<length>
// <pattern>", the face as fontconfig's name syntax writes it, without its
// file.
constexpr std::string_view kIndexForm = "radio font index 1\n";

struct FileStamp {
    long long size = -1;
    long long changed = -1;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{static_cast<long long>(st.st_size), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// The path from the folder to a file inside it; none for one outside it or
// a path no line of the index can hold.
std::optional<std::string> relativePath(const std::string& folder, const std::string& path) {
    if (folder.empty() || path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
        path[folder.size()] != '/')
        return std::nullopt;
    std::string relative = path.substr(folder.size() + 1);
    if (relative.find('\n') != std::string::npos) return std::nullopt;
    return relative;
}

struct IndexedFile {
    FileStamp stamp;
    std::vector<std::string_view> faces;
};

// Reads a number and the space after it off the front of the text.
bool takeNumber(std::string_view& text, long long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + text.size() || *end != ' ') return false;
    text.remove_prefix(std::size_t(end - text.data()) + 1);
    return true;
}

// The files of an index; what follows a line that does not read is left
// out (those files are read from themselves).
std::map<std::string, IndexedFile, std::less<>> parseIndex(std::string_view text) {
    std::map<std::string, IndexedFile, std::less<>> files;
    if (text.substr(0, kIndexForm.size()) != kIndexForm) return files;
    text.remove_prefix(kIndexForm.size());
    constexpr std::string_view kFile = "file ";
    while (text.substr(0, kFile.size()) == kFile) {
        text.remove_prefix(kFile.size());
        IndexedFile file;
        long long count = 0;
        if (!takeNumber(text, file.stamp.size) || !takeNumber(text, file.stamp.changed) || !takeNumber(text, count) ||
            count < 0)
            break;
        const std::size_t nameEnd = text.find('\n');
        if (nameEnd == std::string_view::npos) break;
        const std::string name(text.substr(0, nameEnd));
        text.remove_prefix(nameEnd + 1);
        bool whole = !name.empty();
        for (long long i = 0; whole && i < count; ++i) {
            long long length = 0;
            whole = takeNumber(text, length) && length > 0 && std::size_t(length) < text.size() &&
                    text[std::size_t(length)] == '\n';
            if (!whole) break;
            file.faces.push_back(text.substr(0, std::size_t(length)));
            text.remove_prefix(std::size_t(length) + 1);
        }
        if (!whole) break;
        files[name] = std::move(file);
    }
    return files;
}

// The faces of a file as its index entry holds them, for the file at the
// path; none when an entry does not read as a face.
FcFontSet* facesFromIndex(const IndexedFile& entry, const std::string& path) {
    FcFontSet* set = FcFontSetCreate();
    for (std::string_view text : entry.faces) {
        const std::string name(text);
        FcPattern* face = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
        if (face) {
            FcPatternDel(face, FC_FILE);
            FcPatternAddString(face, FC_FILE, reinterpret_cast<const FcChar8*>(path.c_str()));
        }
        if (!face || !FcFontSetAdd(set, face)) {
            if (face) FcPatternDestroy(face);
            FcFontSetDestroy(set);
            return nullptr;
        }
    }
    return set;
}

}  // namespace

const FontFace::Metrics& FontFace::metrics() const {
    std::call_once(measured_, [this] {
        if (backend) metrics_ = backend->measure(*this);
    });
    return metrics_;
}

FontBackend::FontBackend() = default;

FontBackend::~FontBackend() {
    // Pango's font map finishes fontconfig work on a thread of its own,
    // which may still be using the map and its configuration after we let
    // go of them (destroying them under it crashed now and then). Both are
    // therefore kept for the life of the process; a registry is made once
    // per process in the application and once per test case in the tests.
    // A configuration no map has seen goes.
    if (pending_) FcConfigDestroy(pending_);
    for (auto& [path, set] : readAhead_) FcFontSetDestroy(set);
}

void FontBackend::readAhead(const std::vector<std::string>& paths, std::string_view index, const std::string& folder) {
    std::vector<std::pair<std::string, FcFontSet*>> read, indexed;
    const auto entries = parseIndex(index);
    for (const auto& path : paths) {
        FcFontSet* fromIndex = nullptr;
        if (const auto relative = relativePath(folder, path)) {
            const auto entry = entries.find(*relative);
            if (entry != entries.end() && stampOf(path) == entry->second.stamp)
                fromIndex = facesFromIndex(entry->second, path);
        }
        if (fromIndex) indexed.emplace_back(path, fromIndex);
        else read.emplace_back(path, FcFontSetCreate());
    }
    // Each file is read with a FreeType library of its own.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < read.size();) {
            readFaces(read[i].first, read[i].second);
        }
    };
    // This thread and up to three more, as the machine has cores for them.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min<std::size_t>({read.size() > 0 ? read.size() - 1 : 0, cores - 1, 3});
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    std::lock_guard lock(mu_);
    for (auto& entry : indexed) readAhead_.push_back(std::move(entry));
    for (auto& entry : read) readAhead_.push_back(std::move(entry));
}

std::string FontBackend::indexOf(const std::vector<std::string>& paths, const std::string& folder) {
    std::string index(kIndexForm);
    for (const auto& path : paths) {
        const auto relative = relativePath(folder, path);
        const auto stamp = stampOf(path);
        if (!relative || !stamp) continue;
        FcFontSet* set = FcFontSetCreate();
        readFaces(path, set);
        std::vector<std::string> faces;
        const std::size_t found = std::size_t(set->nfont);
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* face = FcPatternDuplicate(set->fonts[i]);
            FcPatternDel(face, FC_FILE);
            if (FcChar8* text = FcNameUnparse(face)) {
                faces.emplace_back(reinterpret_cast<const char*>(text));
                FcStrFree(text);
            }
            FcPatternDestroy(face);
        }
        FcFontSetDestroy(set);
        // A file is written whole or not at all (then it is read from itself).
        if (faces.empty() || faces.size() != found) continue;
        index += "file " + std::to_string(stamp->size) + " " + std::to_string(stamp->changed) + " " +
                 std::to_string(faces.size()) + " " + *relative + "\n";
        for (const auto& face : faces) index += std::to_string(face.size()) + " " + face + "\n";
    }
    return index;
}

std::vector<std::shared_ptr<FontFace>> FontBackend::addFile(const std::string& path) {
    std::lock_guard lock(mu_);
    if (!pending_) pending_ = configOf(files_);
    FcFontSet* before = FcConfigGetFonts(pending_, FcSetApplication);
    const int known = before ? before->nfont : 0;
    std::vector<std::shared_ptr<FontFace>> faces;
    // What was read ahead goes into the configuration's own set as adding
    // the file would put it there.
    const auto ahead = std::find_if(readAhead_.begin(), readAhead_.end(), [&](const auto& e) { return e.first == path; });
    if (ahead != readAhead_.end() && !before) {
        // Adding a file makes the set first (even when the file is none).
        FcConfigAppFontAddFile(pending_, reinterpret_cast<const FcChar8*>(""));
        before = FcConfigGetFonts(pending_, FcSetApplication);
    }
    bool added = false;
    if (ahead != readAhead_.end() && before) {
        FcFontSet* read = ahead->second;
        for (int i = 0; i < read->nfont; ++i) {
            if (FcFontSetAdd(before, read->fonts[i])) read->fonts[i] = nullptr;
            else FcPatternDestroy(read->fonts[i]);
        }
        read->nfont = 0;
        FcFontSetDestroy(read);
        readAhead_.erase(ahead);
        added = before->nfont > known;
    } else {
        added = FcConfigAppFontAddFile(pending_, reinterpret_cast<const FcChar8*>(path.c_str()));
    }
    if (added) {
        const FcFontSet* set = FcConfigGetFonts(pending_, FcSetApplication);
        for (int i = known; set && i < set->nfont; ++i)
            if (auto face = faceOf(set->fonts[i], path)) faces.push_back(std::move(face));
    }
    if (faces.empty()) {
        // Whatever the file brought goes with the configuration.
        FcConfigDestroy(pending_);
        pending_ = nullptr;
        return faces;
    }
    files_.push_back(path);
    return faces;
}

void FontBackend::removeLastFile() {
    std::lock_guard lock(mu_);
    if (files_.empty()) return;
    files_.pop_back();
    if (pending_) FcConfigDestroy(pending_);
    pending_ = nullptr;
}

PangoFontMap* FontBackend::currentMap() const {
    std::lock_guard lock(mu_);
    if (!map_ || mapped_ != files_) {
        leaveSystemFontsUnread();
        FcConfig* config = pending_ ? pending_ : configOf(files_);
        pending_ = nullptr;
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        // The resolution of our contexts, which Pango's own contexts over the
        // map (measuring a font's metrics) then share: a face at a size is
        // then one match for both instead of two.
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72.0);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        config_ = config;  // the earlier ones stay alive, see the header
        map_ = map;
        mapped_ = files_;
    }
    return map_;
}

PangoFontMap* FontBackend::fontMap() const { return currentMap(); }

PangoContext* FontBackend::newContext() const {
    PangoFontMap* map = currentMap();
    // Making a context costs more than most layouts made on it, and every
    // context over a map is the same: the main thread, which lays out
    // nearly all text, keeps one per map (for the life of the process, as
    // the maps are kept). Other threads make their own each time. (Not a
    // thread-local with a destructor: registering that takes the loader's
    // lock, which a library being opened on another thread holds.)
    if (!base::RunLoop::isMainThread()) return newContextOn(map);
    static PangoFontMap* keptMap = nullptr;
    static PangoContext* kept = nullptr;
    if (keptMap != map || !kept) {
        if (kept) g_object_unref(kept);
        kept = newContextOn(map);
        keptMap = map;
    }
    return PANGO_CONTEXT(g_object_ref(kept));
}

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

FontFace::Metrics FontBackend::measure(const FontFace& face) const {
    const double size = 1000;
    FontFace::Metrics metrics;
    PangoFontMap* map = currentMap();
    PangoContext* ctx = newContextOn(map);
    PangoFontDescription* d = describe(&face, size);
    if (PangoFont* font = pango_font_map_load_font(map, ctx, d)) {
        PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
        metrics.ascender = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE) / size;
        metrics.descender = -pango_font_metrics_get_descent(m) / double(PANGO_SCALE) / size;
        pango_font_metrics_unref(m);
        g_object_unref(font);
    }
    PangoLayout* layout = pango_layout_new(ctx);
    pango_layout_set_font_description(layout, d);
    pango_layout_set_text(layout, "H", 1);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    metrics.capHeight = ink.height / double(PANGO_SCALE) / size;
    g_object_unref(layout);
    pango_font_description_free(d);
    g_object_unref(ctx);
    return metrics;
}

}  // namespace gfx
