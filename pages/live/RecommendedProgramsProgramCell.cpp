/*
 * Gives a table cell a single programme card that is made with the first record and updated in
 * place by each later one, so reuse never stacks a second card.
 */
#include "pages/live/RecommendedProgramsProgramCell.h"

#include "core/ProgramDO.h"
#include "pages/live/ProgramListItemView.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(RecommendedProgramsProgramCell, ui::TableViewCell)

void RecommendedProgramsProgramCell::setProgramDO(const std::shared_ptr<ProgramDO>& record) {
    programDO_ = record;
    if (programListItemView_) {
        programListItemView_->updateView(base::Value(std::static_pointer_cast<base::Object>(record)));
        return;
    }
    programListItemView_ = ProgramListItemView::viewWithProgram(record);
    programListItemView_->setFrame(contentView()->bounds());
    programListItemView_->setTag(kItemTag);
    contentView()->addSubview(programListItemView_);
}

void RecommendedProgramsProgramCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    // Reuse resets the card, if one exists, but programDO_ keeps the previous record until the
    // next setProgramDO.
    if (programListItemView_) programListItemView_->prepareForReuse();
}

}  // namespace radio
