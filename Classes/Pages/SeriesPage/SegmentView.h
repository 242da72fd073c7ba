#pragma once

#include "ui/View.h"

#include <memory>
#include <string>

namespace radio {

class YoxLabelSemiBold;

// One season title of the season picker: the title, 12 points, centred,
// with 20 points of room on either side; half transparent unless selected.
// Its width comes from its title; the picker gives it its height.
class SegmentView : public ui::View {
    UI_VIEW_CLASS(SegmentView)
public:
    static constexpr double kHorizontalPadding = 20;

    // A segment for the title, as wide as the title and its padding.
    static std::shared_ptr<SegmentView> initWithTitle(const std::string& title);
    SegmentView();
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    double horizontalPadding() const { return horizontalPadding_; }
    const std::shared_ptr<YoxLabelSemiBold>& titleLabel() const { return titleLabel_; }
    // The title fully opaque when selected, at half otherwise.
    void setSelectedWithSelected(bool selected);

private:
    double horizontalPadding_ = kHorizontalPadding;
    std::shared_ptr<YoxLabelSemiBold> titleLabel_;
};

}  // namespace radio
