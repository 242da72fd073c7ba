/*
 * Registers the closing row's class, which needs no outlets.
 */
#include "pages/programs/SearchHitFooterCell.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(SearchHitFooterCell, ui::TableViewCell)

}  // namespace radio
