#include "uikit/FeedbackTableViewCell.h"

#include "uikit/FeedbackView.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(FeedbackTableViewCell, ui::TableViewCell,
    cls.connections().outlet("feedbackView", &FeedbackTableViewCell::feedbackView_);
)

namespace {
// The cell's interface file names both classes.
[[maybe_unused]] const ui::ViewClass& kCellClass = FeedbackTableViewCell::viewClass();
[[maybe_unused]] const ui::ViewClass& kFeedbackViewClass = FeedbackView::viewClass();
}  // namespace

}  // namespace radio
