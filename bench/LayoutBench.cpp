// Laying out a row cell by constraints (an image, a title of up to two
// lines and a time) at a new width, beside the same cell placed by frames
// by hand (the anchor: the measuring of the text that either way needs).
//
// The machine's speed varies; instruction counts are the steady figure:
//   valgrind --tool=callgrind --toggle-collect='*RowCellByConstraints*'
//       bin/radio_bench --benchmark_filter='^RowCellByConstraints$'
// and the same for RowCellByHandAnchor; callgrind_annotate --tree=calling
// then gives the instructions of layoutIfNeeded (by constraints) and of
// sizeThatFits (by hand, two calls a layout) per call.
#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "gfx/FontRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LayoutConstraint.h"
#include "ui/View.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

void registerFonts() {
    static const bool done = [] {
        const std::string dir = RADIO_BENCH_BUNDLE_DIR;
        for (const auto& name : base::FileSystem::contentsOfDirectory(dir))
            if (base::FileSystem::pathExtension(name) == "ttf")
                gfx::FontRegistry::shared()->registerFontFile(base::FileSystem::join(dir, name));
        return true;
    }();
    (void)done;
}

struct Row {
    std::shared_ptr<ui::View> cell = ui::View::make(gfx::Rect(0, 0, 375, 80));
    std::shared_ptr<ui::ImageView> image = ui::View::make<ui::ImageView>();
    std::shared_ptr<ui::Label> title = ui::View::make<ui::Label>();
    std::shared_ptr<ui::Label> time = ui::View::make<ui::Label>();

    explicit Row(bool constraints) {
        title->setNumberOfLines(2);
        title->setText("Morgensending med nyheter, vær og trafikk fra hele Østlandet");
        time->setText("07:00");
        for (const std::shared_ptr<ui::View>& v : {std::shared_ptr<ui::View>(image), std::shared_ptr<ui::View>(title),
                                                   std::shared_ptr<ui::View>(time)}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(!constraints);
            cell->addSubview(v);
        }
        if (!constraints) return;
        // The time keeps its own width and the title takes the rest, as the
        // hand places them: the time hugs its text and gives way last.
        time->setContentHuggingPriority(251, ui::LayoutAxis::Horizontal);
        title->setContentCompressionResistancePriority(749, ui::LayoutAxis::Horizontal);
        ui::LayoutConstraint::activate({
            image->leadingAnchor().constraintEqualTo(cell->leadingAnchor(), 15),
            image->centerYAnchor().constraintEqualTo(cell->centerYAnchor()),
            image->widthAnchor().constraintEqualToConstant(44),
            image->heightAnchor().constraintEqualToConstant(44),
            title->leadingAnchor().constraintEqualTo(image->trailingAnchor(), 10),
            title->topAnchor().constraintEqualTo(cell->topAnchor(), 10),
            title->trailingAnchor().constraintEqualTo(time->leadingAnchor(), -8),
            title->bottomAnchor().constraintLessThanOrEqualTo(cell->bottomAnchor(), -10),
            time->trailingAnchor().constraintEqualTo(cell->trailingAnchor(), -15),
            time->topAnchor().constraintEqualTo(cell->topAnchor(), 10),
        });
    }

    void placeByHand() {
        const double w = cell->bounds().width();
        image->setFrame(gfx::Rect(15, 18, 44, 44));
        const gfx::Size t = time->sizeThatFits({0, 0});
        time->setFrame(gfx::Rect(w - 15 - t.width, 10, t.width, t.height));
        const double titleWidth = w - 15 - t.width - 8 - 69;
        title->setFrame(gfx::Rect(69, 10, titleWidth, title->sizeThatFits({titleWidth, 0}).height));
    }
};

// Whether both ways place the cell alike at both widths, so that the two
// figures time the same layout.
bool placedAlike() {
    Row byConstraints(true), byHand(false);
    for (double width : {320.0, 375.0, 320.0}) {
        byConstraints.cell->setFrame(gfx::Rect(0, 0, width, 80));
        byConstraints.cell->layoutIfNeeded();
        byHand.cell->setFrame(gfx::Rect(0, 0, width, 80));
        byHand.placeByHand();
        if (!(byConstraints.title->frame() == byHand.title->frame()) || !(byConstraints.time->frame() == byHand.time->frame()) ||
            !(byConstraints.image->frame() == byHand.image->frame()))
            return false;
    }
    return true;
}

void RowCellByConstraints(benchmark::State& state) {
    base::RunLoop::main().useVirtualClock(base::Date(0));
    registerFonts();
    if (!placedAlike()) {
        // The two figures would time different layouts: the run fails, so
        // that the smoke test does.
        std::fprintf(stderr, "RowCellByConstraints: the constraints place the cell otherwise than the hand\n");
        std::exit(EXIT_FAILURE);
    }
    Row row(true);
    int i = 0;
    for (auto _ : state) {
        row.cell->setFrame(gfx::Rect(0, 0, ++i % 2 ? 320 : 375, 80));
        row.cell->layoutIfNeeded();
        benchmark::DoNotOptimize(row.title->frame());
    }
}

void RowCellByHandAnchor(benchmark::State& state) {
    base::RunLoop::main().useVirtualClock(base::Date(0));
    registerFonts();
    Row row(false);
    int i = 0;
    for (auto _ : state) {
        row.cell->setFrame(gfx::Rect(0, 0, ++i % 2 ? 320 : 375, 80));
        row.placeByHand();
        benchmark::DoNotOptimize(row.title->frame());
    }
}

}  // namespace

BENCHMARK(RowCellByConstraints)->Unit(benchmark::kMicrosecond);
BENCHMARK(RowCellByHandAnchor)->Unit(benchmark::kMicrosecond);
