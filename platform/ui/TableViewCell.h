#pragma once

#include "ui/View.h"

#include <string>

namespace ui {

enum class CellSelectionStyle { None, Blue, Gray, Default };
enum class CellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };

// One row of a table: what it shows lives in its content view, which fills
// it. Subviews an interface file gives a cell go into the content view.
class TableViewCell : public View {
    UI_VIEW_CLASS(TableViewCell)
public:
    TableViewCell();

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string r) { reuseIdentifier_ = std::move(r); }
    CellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(CellSelectionStyle s) { selectionStyle_ = s; }
    CellAccessoryType accessoryType() const { return accessory_; }
    void setAccessoryType(CellAccessoryType a) { accessory_ = a; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false) { highlighted_ = highlighted; }
    // Called before the table hands the cell out again.
    virtual void prepareForReuse() {}

    View& subviewContainer() override { return *contentView_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<View> contentView_;
    std::string reuseIdentifier_;
    CellSelectionStyle selectionStyle_ = CellSelectionStyle::Default;
    CellAccessoryType accessory_ = CellAccessoryType::None;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace ui
