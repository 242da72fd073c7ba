#pragma once

#include "ui/TableViewCell.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace radio {

// A matched chapter of a search hit: its title with the matched words in
// bold, its start time, and a play or pause mark on a disc that turns
// white while the chapter plays. Its selected background holds a disc of
// its own (view tag 10) where the mark stands.
class SearchIndexPointTableCell : public ui::TableViewCell {
    UI_VIEW_CLASS(SearchIndexPointTableCell)
public:
    static constexpr const char* kReuseIdentifier = "SearchIndexPointTableCell";
    static constexpr double kRowHeight = 80;
    static constexpr long kSelectedDiscTag = 10;

    std::shared_ptr<ui::ImageView> playImageView() const { return playImageView_.lock(); }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::View> isPlayingView() const { return isPlayingView_.lock(); }
    std::shared_ptr<ui::Label> timeStampLabel() const { return timeStampLabel_.lock(); }

    // Makes the selected background with its disc over the playing disc.
    void awakeFromNib() override;

private:
    std::weak_ptr<ui::ImageView> playImageView_;
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::View> isPlayingView_;
    std::weak_ptr<ui::Label> timeStampLabel_;
};

}  // namespace radio
