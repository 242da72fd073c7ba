#pragma once

#include "ui/TableViewCell.h"

#include <memory>

namespace radio {

class ProgramDO;
class ProgramListItemView;

// A row of the plugs and recommended-programmes list showing a recommended programme:
// its card lies in the content view under the tag 13.
class RecommendedProgramsProgramCell : public ui::TableViewCell {
    UI_VIEW_CLASS(RecommendedProgramsProgramCell)
public:
    static constexpr long kItemTag = 13;

    // Sets the card up with the record, making it on first use.
    void setProgramDO(const std::shared_ptr<ProgramDO>& record);
    void prepareForReuse() override;

    const std::shared_ptr<ProgramDO>& programDO() const { return programDO_; }
    const std::shared_ptr<ProgramListItemView>& programListItemView() const { return programListItemView_; }

private:
    std::shared_ptr<ProgramDO> programDO_;
    std::shared_ptr<ProgramListItemView> programListItemView_;
};

}  // namespace radio
