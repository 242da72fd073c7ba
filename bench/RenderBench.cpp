// A table screen drawn to an image (View::renderImage), beside its anchor:
// plain cairo and Pango drawing the same view tree (the same backgrounds,
// separators and texts in the same fonts and places) into a surface of the
// same size. The argument is the screen's scale. Beside them, a full phone
// screen (390 x 844 points at 3x) as the console's png command makes it
// (drawn, then encoded), and cairo drawing it and writing it as a PNG.
#include "BundleFonts.h"

#include "base/RunLoop.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Points, not pixels: at scale 2 the image is 750 x 1334. drawWithCairo uses the same pair, so
// both sides fill surfaces of one size.
constexpr double kWidth = 375, kHeight = 667;

constexpr double kPhoneWidth = 390, kPhoneHeight = 844;

std::shared_ptr<ui::TableView> makeTableScreen(double width = kWidth, double height = kHeight) {
    base::RunLoop::main().useVirtualClock(base::Date(0));
    // The cells look up OpenSans by name when they are made, so the fonts have to be registered
    // before the table is laid out.
    bench::registerBundleFonts();
    auto table = ui::View::make<ui::TableView>(gfx::Rect(0, 0, width, height));
    table->setBackgroundColor(gfx::Color::whiteColor());
    table->setRowHeight(60);
    // Far more rows than fit: 667 points hold 11 rows of 60 and part of a twelfth.
    table->number_of_rows_in_section = [](ui::TableView&, long) { return 200L; };
    table->cell_for_row = [](ui::TableView& t, ui::IndexPath ip) {
        // A reused cell still carries its former row's content, so the fonts, colours and texts
        // are set again each time.
        auto cell = t.dequeueReusableCell("row");
        if (!cell) cell = ui::TableViewCell::withStyle(ui::CellStyle::Subtitle, "row");
        cell->setBackgroundColor(gfx::Color::whiteColor());
        cell->textLabel()->setFont(gfx::Font::named("OpenSans-Semibold", 17).value());
        cell->textLabel()->setText("Morgensending med nyheter og vær, del " + std::to_string(ip.row + 1));
        cell->detailTextLabel()->setFont(gfx::Font::named("OpenSans", 13).value());
        cell->detailTextLabel()->setTextColor(gfx::Color(0.45, 0.45, 0.47, 1));
        cell->detailTextLabel()->setText("07:00 – 09:00 · Østlandet");
        return cell;
    };
    // collect() reads the view tree as it stands, so the cells have to be loaded and laid out
    // before the table is handed out.
    table->reloadData();
    table->layoutIfNeeded();
    return table;
}

// What the view tree draws, as plain operations in screen points.
struct Operation {
    // Relative to the top left corner of what the screen shows.
    gfx::Rect rect;
    // The fill's colour, or the text's.
    gfx::Color color;
    std::string text;  // empty: fill the rectangle
    std::string family;
    // On Pango's numeric scale; the family, weight and size count only for texts.
    int weight = 400;
    double size = 0;
};

// Walks depth first and appends a view's background, separator and text before its subviews, so
// the order of the vector is the painting order. A hidden or fully transparent view leaves out its
// whole subtree.
void collect(const ui::View& view, const ui::View& screen, std::vector<Operation>& out) {
    if (view.isHidden() || view.alpha() <= 0) return;
    gfx::Rect r = view.convertRect(view.bounds(), &screen);
    // Takes off the origin of the screen's bounds, which moves when a table scrolls: at an origin
    // of 120, a row at y 180 lands at 60.
    r = gfx::Rect(r.x() - screen.bounds().x(), r.y() - screen.bounds().y(), r.width(), r.height());
    if (auto bg = view.backgroundColor(); bg && bg->alpha() > 0) out.push_back({r, *bg, {}, {}, 400, 0});
    if (dynamic_cast<const ui::TableViewCell*>(&view)) {
        // Half a point is one pixel at scale 2. For a cell from y 60 to 120 the line covers 119.5
        // to 120.
        const double line = 0.5;
        out.push_back({gfx::Rect(r.x() + ui::TableViewCell::kSeparatorInset, r.maxY() - line,
                                 r.width() - ui::TableViewCell::kSeparatorInset, line),
                       gfx::Color(0.78, 0.78, 0.8, 1), {}, {}, 400, 0});
    }
    // Labels without text must be skipped: an operation with empty text would be drawn as a filled
    // rectangle in the text colour.
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty()) {
        const gfx::Font font = label->font();
        const std::string& name = font.fontName();
        // The weight comes from the font's name: OpenSans-Semibold gives 600 and OpenSans 400. The
        // search minds case, so "Semibold" does not match "Bold".
        const int weight = name.find("Semibold") != std::string::npos ? 600 : name.find("Bold") != std::string::npos ? 700 : 400;
        out.push_back({r, label->textColor(), label->text(), font.familyName(), weight, font.pointSize()});
    }
    for (const auto& sub : view.subviews()) collect(*sub, screen, out);
}

// A Pango context over the bundle's font files only, set as a plain cairo
// program would set it for device-independent text.
PangoContext* anchorPangoContext() {
    // Made at the first call and kept for the life of the process, so only the first text drawn
    // pays for setting up the fonts.
    static PangoContext* context = [] {
        // A fresh configuration holds no system fonts, so a family name can match only the files
        // added here.
        FcConfig* config = FcConfigCreate();
        for (const auto& file : bench::bundleFontFiles())
            FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
        // The FreeType kind is asked for by name because the next call needs a fontconfig-based
        // map, which the platform's default need not be.
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        PangoContext* c = pango_font_map_create_context(map);
        // At 72 dpi a font point equals one unit of the drawing; at Pango's usual 96 a 17 point
        // text would come out about 22.7 units large.
        pango_cairo_context_set_resolution(c, 72.0);
        cairo_font_options_t* options = cairo_font_options_create();
        // Without hinting, and with unrounded glyph positions below, text keeps the same
        // proportions at 2x and 3x instead of snapping to the pixel grid.
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(c, FALSE);
        return c;
    }();
    return context;
}

// The surface drawn; the caller destroys it.
cairo_surface_t* cairoDrawing(const std::vector<Operation>& ops, double scale, double width, double height) {
    // The surface is sized in pixels, 1125 x 2001 for 375 x 667 at scale 3; the cairo_scale below
    // lets the operations stay in points.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width * scale), int(height * scale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    for (const Operation& op : ops) {
        cairo_set_source_rgba(cr, op.color.red(), op.color.green(), op.color.blue(), op.color.alpha());
        if (op.text.empty()) {
            cairo_rectangle(cr, op.rect.x(), op.rect.y(), op.rect.width(), op.rect.height());
            cairo_fill(cr);
            continue;
        }
        PangoLayout* layout = pango_layout_new(anchorPangoContext());
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, op.family.c_str());
        pango_font_description_set_weight(font, PangoWeight(op.weight));
        // Pango counts in 1/1024 of a point, so 17 becomes 17408; the width below is converted
        // likewise.
        pango_font_description_set_size(font, int(op.size * PANGO_SCALE));
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_text(layout, op.text.c_str(), int(op.text.size()));
        // A width together with ellipsizing keeps the text on one line, cut with an ellipsis where
        // it is too long.
        pango_layout_set_width(layout, int(op.rect.width() * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        // Centres the text vertically in its label: a 20 point high text in a 24 point rectangle
        // starts 2 points down.
        cairo_move_to(cr, op.rect.x(), op.rect.y() + (op.rect.height() - double(h) / PANGO_SCALE) / 2);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }
    cairo_destroy(cr);
    // Finishes pending drawing before a caller reads the pixels directly.
    cairo_surface_flush(surface);
    return surface;
}

void drawWithCairo(const std::vector<Operation>& ops, double scale) {
    cairo_surface_t* surface = cairoDrawing(ops, scale, kWidth, kHeight);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_surface_destroy(surface);
}

void RenderTableScreen(benchmark::State& state) {
    const double scale = double(state.range(0));
    auto table = makeTableScreen();
    for (auto _ : state) {
        // The table was laid out before the loop, so a round times drawing alone, and the release
        // of the image.
        auto image = table->renderImage(scale);
        benchmark::DoNotOptimize(image.get());
    }
}

void RenderTableScreenAnchor(benchmark::State& state) {
    const double scale = double(state.range(0));
    auto table = makeTableScreen();
    std::vector<Operation> ops;
    // Collected once outside the loop, so the anchor pays for the drawing but not for walking the
    // views.
    collect(*table, *table, ops);
    for (auto _ : state) drawWithCairo(ops, scale);
    state.counters["operations"] = double(ops.size());
}

void PngPhoneScreen(benchmark::State& state) {
    const double scale = double(state.range(0));
    auto table = makeTableScreen(kPhoneWidth, kPhoneHeight);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Drawing and encoding are timed together, as in the anchor.
        const base::Data png = table->renderImage(scale)->pngData();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = double(bytes);
}

// Cairo hands over the PNG in pieces; closure is the string they are joined in, and must outlive
// the writing.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void PngPhoneScreenAnchor(benchmark::State& state) {
    const double scale = double(state.range(0));
    auto table = makeTableScreen(kPhoneWidth, kPhoneHeight);
    std::vector<Operation> ops;
    collect(*table, *table, ops);
    std::size_t bytes = 0;
    for (auto _ : state) {
        cairo_surface_t* surface = cairoDrawing(ops, scale, kPhoneWidth, kPhoneHeight);
        std::string png;
        cairo_surface_write_to_png_stream(surface, &appendToString, &png);
        cairo_surface_destroy(surface);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = double(bytes);
}

}  // namespace

BENCHMARK(PngPhoneScreenAnchor)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PngPhoneScreen)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderTableScreenAnchor)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderTableScreen)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
