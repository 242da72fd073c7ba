#pragma once

#include "ui/View.h"

#include <memory>

namespace radio {

class YoxLabelSemiBold;

// The heading of the recent-searches panel.
class SearchHistoryHeader : public ui::View {
    UI_VIEW_CLASS(SearchHistoryHeader)
public:
    std::shared_ptr<YoxLabelSemiBold> titleLabel() const { return titleLabel_.lock(); }

private:
    std::weak_ptr<YoxLabelSemiBold> titleLabel_;
};

}  // namespace radio
