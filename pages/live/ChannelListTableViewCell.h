#pragma once

#include "ui/TableViewCell.h"

#include <memory>

namespace radio {

class ChannelListItemView;

// A row of the live channel list: it holds one channel card, found again
// on reuse by its view tag.
class ChannelListTableViewCell : public ui::TableViewCell {
    UI_VIEW_CLASS(ChannelListTableViewCell)
public:
    static constexpr long kCardTag = 13;
    static constexpr const char* kReuseIdentifier = "kChannelListTableViewCellIdentifier";

    void prepareForReuse() override;

    std::shared_ptr<ChannelListItemView> channelListItemView;
};

}  // namespace radio
