/*
 * Connects the hit row's views and clears its picture between uses. Texts, icons and hidden states
 * are left alone here, so whoever fills the cell has to set them each time.
 */
#include "pages/programs/SearchTableCell.h"

#include "uikit/AsyncLoading.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(SearchTableCell, ui::TableViewCell,
    cls.connections()
        .outlet("responseHitImage", &SearchTableCell::responseHitImage_)
        .outlet("arcView", &SearchTableCell::arcView_)
        .outlet("playButton", &SearchTableCell::playButton_)
        .outlet("darkView", &SearchTableCell::darkView_)
        .outlet("noLongerAvailableLabel", &SearchTableCell::noLongerAvailableLabel_)
        .outlet("titleWithPlayLabel", &SearchTableCell::titleWithPlayLabel_)
        .outlet("descriptionWithPlayLabel", &SearchTableCell::descriptionWithPlayLabel_)
        .outlet("descriptionLabel", &SearchTableCell::descriptionLabel_)
        .outlet("titleLabel", &SearchTableCell::titleLabel_)
        .outlet("playImage", &SearchTableCell::playImage_)
        .outlet("arrowImage", &SearchTableCell::arrowImage_);
)

void SearchTableCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    if (auto image = responseHitImage()) {
        // Cancelling comes before clearing: a load still under way could otherwise put the
        // previous hit's picture into the emptied view after the row has moved on.
        AsyncLoading::cancelImageLoad(*image);
        image->setImage(nullptr);
    }
}

}  // namespace radio
