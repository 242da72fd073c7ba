#pragma once

#include "ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// Wheels of rows, one per component. Each wheel shows its selected row in
// the middle with two rows on either side; row views come from the
// delegate (handed the view of a row that went out of sight, for reuse) or
// are labels of the rows' titles. A component without rows has no selected
// row (-1); otherwise the selection starts at row 0 and stays within the
// rows when they are reloaded. A tap on a row turns its wheel to it.
class PickerView : public View {
    UI_VIEW_CLASS(PickerView)
public:
    static constexpr double kRowHeight = 32;
    static constexpr int kRowsAround = 2;

    long numberOfComponents();
    long numberOfRowsInComponent(long component);
    long selectedRowInComponent(long component);
    // From code: the delegate hears nothing.
    void selectRow(long row, long component, bool animated = false);
    void reloadAllComponents();
    void reloadComponent(long component);
    // The view of a row in sight, if any.
    std::shared_ptr<View> viewForRow(long row, long component);
    // The user turns a wheel until the row stands in the middle.
    void userSelectRow(long row, long component);

    std::function<long(PickerView&)> number_of_components;
    std::function<long(PickerView&, long component)> number_of_rows_in_component;
    std::function<std::optional<std::string>(PickerView&, long row, long component)> title_for_row;
    std::function<std::shared_ptr<View>(PickerView&, long row, long component, std::shared_ptr<View> reusing)> view_for_row;
    std::function<double(PickerView&, long component)> width_for_component;
    std::function<void(PickerView&, long row, long component)> did_select_row;

    gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, 216}; }
    void layoutSubviews() override;
    void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) override;

private:
    struct Wheel {
        long rows = 0;
        long selected = -1;
        std::map<long, std::shared_ptr<View>> shown;
        std::vector<std::shared_ptr<View>> reusable;
    };
    void ensureLoaded();
    void loadWheel(long component);
    void showRows(long component);
    gfx::Rect columnFrame(long component) const;

    std::vector<Wheel> wheels_;
    bool loaded_ = false;
};

}  // namespace ui
