/*
 * Ties the heading's label to the outlet name its nib uses.
 */
#include "pages/programs/SearchHistoryHeader.h"

#include "uikit/YoxLabel.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(SearchHistoryHeader, ui::View,
    cls.connections().outlet("titleLabel", &SearchHistoryHeader::titleLabel_);
)

}  // namespace radio
