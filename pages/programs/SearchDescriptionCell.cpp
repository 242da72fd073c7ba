/*
 * Ties the description cell's label to the outlet name its nib uses.
 */
#include "pages/programs/SearchDescriptionCell.h"

#include "ui/Label.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(SearchDescriptionCell, ui::TableViewCell,
    cls.connections().outlet("titleLabel", &SearchDescriptionCell::titleLabel_);
)

}  // namespace radio
