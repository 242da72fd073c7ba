/*
 * Defines the view class of a cell that adds no behaviour.
 */
#include "Classes/Pages/SeriesPage/LoadMoreTableViewCell.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(LoadMoreTableViewCell, ui::TableViewCell)

}  // namespace radio
