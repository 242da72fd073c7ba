#pragma once

#include "ui/TableViewCell.h"

#include <memory>

namespace radio {

class FeedbackView;

// A table row that shows one status view (interface file
// "FeedbackTableViewCell"); its user sets the type after dequeuing it.
class FeedbackTableViewCell : public ui::TableViewCell {
    UI_VIEW_CLASS(FeedbackTableViewCell)
public:
    static constexpr const char* kReuseIdentifier = "feedbackCellIdentifier";

    std::shared_ptr<FeedbackView> feedbackView() const { return feedbackView_.lock(); }
    void setFeedbackView(const std::shared_ptr<FeedbackView>& view) { feedbackView_ = view; }

private:
    std::weak_ptr<FeedbackView> feedbackView_;
};

}  // namespace radio
