// A screen of a 100,000-row table laid out at the bottom, beside its
// anchor: the same at the top. Each step scrolls a whole screen (back and
// forth between two), so every cell goes back to the pool and comes out for
// another row either way. Arguments: 0 rows of the table's row height, 1
// heights from the delegate, 2 estimated heights measured as rows come into
// view.
#include "base/RunLoop.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr long kRows = 100000;
constexpr double kScreen = 667;

std::shared_ptr<ui::TableView> makeTable(long heights) {
    base::RunLoop::main().useVirtualClock(base::Date(0));
    auto table = ui::View::make<ui::TableView>(gfx::Rect(0, 0, 375, kScreen));
    table->number_of_rows_in_section = [](ui::TableView&, long) { return kRows; };
    table->cell_for_row = [](ui::TableView& t, ui::IndexPath) {
        auto cell = t.dequeueReusableCell("row");
        return cell ? cell : ui::TableViewCell::withStyle(ui::CellStyle::Default, "row");
    };
    if (heights == 0) table->setRowHeight(60);
    if (heights == 1) table->height_for_row = [](ui::TableView&, ui::IndexPath ip) { return 50.0 + double(ip.row % 3) * 10; };
    if (heights == 2) {
        table->setEstimatedRowHeight(60);
        table->height_for_row = [](ui::TableView&, ui::IndexPath ip) { return 50.0 + double(ip.row % 3) * 10; };
    }
    table->reloadData();
    table->layoutIfNeeded();
    return table;
}

void scrollBackAndForth(benchmark::State& state, bool atBottom) {
    auto table = makeTable(state.range(0));
    auto offsetOf = [&](int screen) {
        if (!atBottom) return screen * kScreen;
        return table->contentSize().height - kScreen - screen * kScreen;
    };
    // Once over both screens first, so that estimates are measured alike.
    for (int screen : {0, 1, 0}) table->setContentOffset({0, offsetOf(screen)});
    int i = 0;
    for (auto _ : state) {
        table->setContentOffset({0, offsetOf(++i % 2)});
        table->layoutIfNeeded();
        benchmark::DoNotOptimize(table.get());
    }
}

void TableLayoutAtBottom(benchmark::State& state) { scrollBackAndForth(state, true); }
void TableLayoutAtBottomAnchor(benchmark::State& state) { scrollBackAndForth(state, false); }

}  // namespace

BENCHMARK(TableLayoutAtBottomAnchor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableLayoutAtBottom)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
