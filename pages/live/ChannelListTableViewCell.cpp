/*
 * Passes a cell's reuse on to the channel card it holds, once the base cell has reset itself.
 */
#include "pages/live/ChannelListTableViewCell.h"

#include "pages/live/ChannelListItemView.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(ChannelListTableViewCell, ui::TableViewCell)

void ChannelListTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    if (channelListItemView) channelListItemView->prepareForReuse();
}

}  // namespace radio
