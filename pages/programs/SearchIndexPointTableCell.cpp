/*
 * Connects the chapter row's views and gives it a selected background of its own, whose disc the
 * search screen later finds by tag and rounds.
 */
#include "pages/programs/SearchIndexPointTableCell.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(SearchIndexPointTableCell, ui::TableViewCell,
    cls.connections()
        .outlet("playImageView", &SearchIndexPointTableCell::playImageView_)
        .outlet("titleLabel", &SearchIndexPointTableCell::titleLabel_)
        .outlet("isPlayingView", &SearchIndexPointTableCell::isPlayingView_)
        .outlet("timeStampLabel", &SearchIndexPointTableCell::timeStampLabel_);
)

void SearchIndexPointTableCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    auto selected = ui::View::make(bounds());
    selected->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    selected->setBackgroundColor(gfx::Color(0, 0, 0, 0.03));
    auto disc = ui::View::make();
    disc->setTag(kSelectedDiscTag);
    disc->setBackgroundColor(gfx::Color::white(1, 0.8));
    // The disc sits in another view tree than the playing disc, so the frame is converted to the
    // cell's coordinates; without that outlet no frame is set.
    if (auto playing = isPlayingView()) disc->setFrame(playing->convertRect(playing->bounds(), this));
    selected->addSubview(disc);
    setSelectedBackgroundView(selected);
}

}  // namespace radio
