#include "uikit/FeedbackTableViewCell.h"

#include "uikit/FeedbackView.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(FeedbackTableViewCell, ui::TableViewCell,
    cls.connections().outlet("feedbackView", &FeedbackTableViewCell::feedbackView_);
)

}  // namespace radio
