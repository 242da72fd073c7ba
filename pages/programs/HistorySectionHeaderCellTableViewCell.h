#pragma once

#include "ui/TableViewCell.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace radio {

// The first row of each section of the history list (interface file
// "HistorySectionHeaderCellTableViewCell"): the section's title, and an
// icon that follows right after it.
class HistorySectionHeaderCellTableViewCell : public ui::TableViewCell {
    UI_VIEW_CLASS(HistorySectionHeaderCellTableViewCell)
public:
    static constexpr const char* kReuseIdentifier = "sectionHeaderCellIdentifier";
    static constexpr double kRowHeight = 57.0;

    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::ImageView> iconImageView() const { return iconImageView_.lock(); }

    // The title as it reads, and as wide as it reads (within the row).
    void setTitle(const std::string& text);
    // As usual, then the icon's left edge on the title's right edge.
    void layoutSubviews() override;

private:
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::ImageView> iconImageView_;
};

}  // namespace radio
