#pragma once

#include "ui/TableViewCell.h"

#include <memory>

namespace radio {

class PlugDO;
class PlugItemView;

// A row of the plugs and recommended-programmes list showing a plug:
// its card lies in the content view under the tag 13.
class RecommendedProgramsPlugCell : public ui::TableViewCell {
    UI_VIEW_CLASS(RecommendedProgramsPlugCell)
public:
    static constexpr long kItemTag = 13;

    // Sets the card up with the record, making it on first use.
    void setPlugDO(const std::shared_ptr<PlugDO>& record);
    void prepareForReuse() override;

    const std::shared_ptr<PlugDO>& plugDO() const { return plugDO_; }
    const std::shared_ptr<PlugItemView>& plugItemView() const { return plugItemView_; }

private:
    std::shared_ptr<PlugDO> plugDO_;
    std::shared_ptr<PlugItemView> plugItemView_;
};

}  // namespace radio
