/*
 * Keeps at most one card per cell: the first record creates it and puts it in the content view,
 * and later records refill that same card.
 */
#include "pages/live/RecommendedProgramsPlugCell.h"

#include "core/PlugDO.h"
#include "pages/live/PlugItemView.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(RecommendedProgramsPlugCell, ui::TableViewCell)

void RecommendedProgramsPlugCell::setPlugDO(const std::shared_ptr<PlugDO>& record) {
    plugDO_ = record;
    if (plugItemView_) {
        plugItemView_->updateView(base::Value(std::static_pointer_cast<base::Object>(record)));
        return;
    }
    plugItemView_ = PlugItemView::viewWithPlug(record);
    // The frame is set only on creation, so the cell needs its row's size before its first record.
    plugItemView_->setFrame(contentView()->bounds());
    plugItemView_->setTag(kItemTag);
    contentView()->addSubview(plugItemView_);
}

void RecommendedProgramsPlugCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    if (plugItemView_) plugItemView_->prepareForReuse();
}

}  // namespace radio
