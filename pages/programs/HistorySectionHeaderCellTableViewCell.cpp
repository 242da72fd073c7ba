/*
 * Draws a section's title row with the icon placed directly after the text. Setting the title only
 * asks for a layout; the layout pass then measures the text, limits it to the room in the row and
 * moves the icon.
 */
#include "pages/programs/HistorySectionHeaderCellTableViewCell.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

namespace radio {

UI_DEFINE_VIEW_CLASS(HistorySectionHeaderCellTableViewCell, ui::TableViewCell,
    cls.connections()
        .outlet("titleLabel", &HistorySectionHeaderCellTableViewCell::titleLabel_)
        .outlet("iconImageView", &HistorySectionHeaderCellTableViewCell::iconImageView_);
)

void HistorySectionHeaderCellTableViewCell::setTitle(const std::string& text) {
    auto label = titleLabel();
    if (!label) return;
    label->setText(text);
    setNeedsLayout();
}

void HistorySectionHeaderCellTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    auto label = titleLabel();
    if (!label) return;
    auto icon = iconImageView();
    // The title takes the width it reads in, leaving the icon its room.
    const double room = contentView()->bounds().width() - label->frame().x() - (icon ? icon->frame().width() : 0) -
                        label->frame().x();
    auto f = label->frame();
    // On a content width of 320, with the label at x 15 and an icon 20 wide, the room is 270: a
    // text 100.2 wide gets 101, one 400 wide gets 270.
    const double wanted = std::ceil(label->sizeThatFits({room, f.height()}).width);
    label->setFrame({f.x(), f.y(), std::max(0.0, std::min(wanted, room)), f.height()});
    if (icon) {
        auto i = icon->frame();
        icon->setFrame({label->frame().maxX(), i.y(), i.width(), i.height()});
    }
}

}  // namespace radio
