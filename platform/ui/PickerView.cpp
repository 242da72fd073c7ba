/*
 * Builds its wheels on first use from the closures the owner sets, and keeps their row counts and
 * selections until a reload. Loading a wheel settles its selection and puts its views up for
 * reuse; selecting, reloading and layout all end in the step that shows the rows around the
 * selection. Taps are matched against the frames that step gave the views.
 */
#include "ui/PickerView.h"

#include "ui/Label.h"
#include "ui/Touch.h"

#include <algorithm>

namespace ui {

UI_DEFINE_VIEW_CLASS(PickerView, View)

void PickerView::ensureLoaded() {
    if (loaded_) return;
    // Set before the closures run, so that one which asks the picker something does not start
    // loading again.
    loaded_ = true;
    const long count = number_of_components ? std::max(0L, number_of_components(*this)) : 0;
    wheels_.assign(std::size_t(count), {});
    for (long c = 0; c < count; ++c) loadWheel(c);
}

void PickerView::loadWheel(long c) {
    Wheel& w = wheels_[std::size_t(c)];
    w.rows = number_of_rows_in_component ? std::max(0L, number_of_rows_in_component(*this, c)) : 0;
    // Keeps the selection within the new rows: 7 becomes 4 when 5 rows are left, and -1 becomes 0
    // once there are rows.
    if (w.rows == 0) w.selected = -1;
    else w.selected = std::clamp(w.selected < 0 ? 0L : w.selected, 0L, w.rows - 1);
    // Row contents may have changed, so every view shown is taken down and each row is asked for
    // anew.
    for (auto& [row, v] : w.shown) {
        v->removeFromSuperview();
        w.reusable.push_back(v);
    }
    w.shown.clear();
    showRows(c);
}

void PickerView::showRows(long c) {
    Wheel& w = wheels_[std::size_t(c)];
    // With 10 rows and row 1 selected this gives rows 0 to 3; without a selection it gives 0 to
    // -1, so every shown row goes and none is added.
    const long from = w.selected < 0 ? 0 : std::max(0L, w.selected - kRowsAround);
    const long to = w.selected < 0 ? -1 : std::min(w.rows - 1, w.selected + kRowsAround);
    // Rows out of range are taken down first, so that the loop below can hand their views out
    // again.
    for (auto it = w.shown.begin(); it != w.shown.end();) {
        if (it->first >= from && it->first <= to) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        w.reusable.push_back(it->second);
        it = w.shown.erase(it);
    }
    const gfx::Rect column = columnFrame(c);
    // The top of the selected row: in a column 216 high it is 108 - 16 = 92, and the next row's is
    // 124.
    const double middle = column.midY() - kRowHeight / 2;
    for (long row = from; row <= to; ++row) {
        // Makes an empty entry for a row new in sight, filled below; a row that stays in sight
        // keeps its view and is only moved.
        auto& view = w.shown[row];
        if (!view) {
            std::shared_ptr<View> reusing;
            if (!w.reusable.empty()) {
                reusing = w.reusable.back();
                w.reusable.pop_back();
            }
            if (view_for_row) view = view_for_row(*this, row, c, reusing);
            if (!view) {
                // A recycled view that is not a label cannot show a title, so a new label takes
                // its place.
                auto label = std::dynamic_pointer_cast<Label>(reusing);
                if (!label) label = View::make<Label>();
                label->setTextAlignment(gfx::TextAlignment::Center);
                label->setText(title_for_row ? title_for_row(*this, row, c).value_or("") : "");
                view = label;
            }
            addSubview(view);
        }
        view->setFrame(gfx::Rect(column.x(), middle + double(row - w.selected) * kRowHeight, column.width(), kRowHeight));
    }
}

gfx::Rect PickerView::columnFrame(long c) const {
    const gfx::Rect b = bounds();
    const long count = long(wheels_.size());
    if (count == 0) return b;
    // Adds up the widths of the wheels to the left: three equal wheels in 300 points put wheel 2
    // at x 200.
    double x = 0;
    for (long i = 0; i < count; ++i) {
        const double w = width_for_component ? width_for_component(const_cast<PickerView&>(*this), i) : b.width() / double(count);
        if (i == c) return gfx::Rect(x, 0, w, b.height());
        x += w;
    }
    return b;
}

long PickerView::numberOfComponents() {
    ensureLoaded();
    return long(wheels_.size());
}

long PickerView::numberOfRowsInComponent(long c) {
    ensureLoaded();
    return c >= 0 && c < long(wheels_.size()) ? wheels_[std::size_t(c)].rows : 0;
}

long PickerView::selectedRowInComponent(long c) {
    ensureLoaded();
    return c >= 0 && c < long(wheels_.size()) ? wheels_[std::size_t(c)].selected : -1;
}

void PickerView::selectRow(long row, long c, bool) {
    ensureLoaded();
    if (c < 0 || c >= long(wheels_.size())) return;
    Wheel& w = wheels_[std::size_t(c)];
    if (row < 0 || row >= w.rows) return;
    w.selected = row;
    showRows(c);
}

void PickerView::userSelectRow(long row, long c) {
    ensureLoaded();
    if (c < 0 || c >= long(wheels_.size()) || row < 0 || row >= wheels_[std::size_t(c)].rows) return;
    selectRow(row, c);
    // Told last, so that the delegate reads the new selection when it asks.
    if (did_select_row) did_select_row(*this, row, c);
}

void PickerView::reloadAllComponents() {
    if (!loaded_) return ensureLoaded();
    const long count = number_of_components ? std::max(0L, number_of_components(*this)) : 0;
    // Wheels about to go take their views down first, as the resize drops the only record of them;
    // the wheels that stay keep their selection for loadWheel to fit.
    for (long c = count; c < long(wheels_.size()); ++c)
        for (auto& [row, v] : wheels_[std::size_t(c)].shown) v->removeFromSuperview();
    wheels_.resize(std::size_t(count));
    for (long c = 0; c < count; ++c) loadWheel(c);
}

void PickerView::reloadComponent(long c) {
    ensureLoaded();
    if (c >= 0 && c < long(wheels_.size())) loadWheel(c);
}

std::shared_ptr<View> PickerView::viewForRow(long row, long c) {
    ensureLoaded();
    if (c < 0 || c >= long(wheels_.size())) return nullptr;
    auto& shown = wheels_[std::size_t(c)].shown;
    auto it = shown.find(row);
    return it == shown.end() ? nullptr : it->second;
}

void PickerView::layoutSubviews() {
    View::layoutSubviews();
    ensureLoaded();
    for (long c = 0; c < long(wheels_.size()); ++c) showRows(c);
}

void PickerView::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) {
    if (touches.empty()) return;
    const gfx::Point p = touches.front()->locationInView(this);
    for (long c = 0; c < long(wheels_.size()); ++c)
        for (auto& [row, v] : wheels_[std::size_t(c)].shown)
            if (v->frame().contains(p)) {
                if (row != wheels_[std::size_t(c)].selected) userSelectRow(row, c);
                // Must leave at once: selecting a row changes the map this loop walks through.
                return;
            }
}

}  // namespace ui
