#pragma once

#include "ui/LayoutConstraint.h"
#include "ui/View.h"

#include <memory>
#include <vector>

namespace ui {

// How a stack view shares its length among its arranged views.
enum class StackViewDistribution {
    Fill,                // extra room to the view that hugs least, lack of it from the one that resists least
    FillEqually,         // all of the same length
    FillProportionally,  // lengths in proportion to their intrinsic lengths
    EqualSpacing,        // intrinsic lengths, equal gaps of at least the spacing
    EqualCentering,      // centres equally far apart, gaps of at least the spacing
};

// Where arranged views stand across the stack.
enum class StackViewAlignment { Fill, Leading, Center, Trailing, Top = Leading, Bottom = Trailing };

// A row (horizontal axis) or column (vertical) of views laid out by
// constraints it makes and keeps itself: its arranged views one after the
// other with the spacing between them, end to end along the axis, and
// across it by the alignment. A hidden arranged view takes no room. With
// Leading, Center or Trailing alignment, and with the spacing distributions,
// the stack is as small across (and along) as its views let it be unless
// other constraints size it.
class StackView : public View {
    UI_VIEW_CLASS(StackView)
public:
    StackView();
    static std::shared_ptr<StackView> withArrangedSubviews(const std::vector<std::shared_ptr<View>>& views);

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    // Also a subview (at the end); arranged views are placed by constraints.
    void addArrangedSubview(const std::shared_ptr<View>& view);
    void insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index);
    // Stays a subview, no longer arranged.
    void removeArrangedSubview(const View* view);

    LayoutAxis axis() const { return axis_; }
    void setAxis(LayoutAxis axis);
    StackViewDistribution distribution() const { return distribution_; }
    void setDistribution(StackViewDistribution d);
    StackViewAlignment alignment() const { return alignment_; }
    void setAlignment(StackViewAlignment a);
    double spacing() const { return spacing_; }
    void setSpacing(double s);
    // Whether the arranged views keep the layout margins off the edges.
    bool isLayoutMarginsRelativeArrangement() const { return marginsRelative_; }
    void setLayoutMarginsRelativeArrangement(bool r);

    base::ErrorPtr initWithCoder() override;

protected:
    void willRemoveSubview(View* subview) override;
    void subviewDidChangeHidden(View& subview) override;

private:
    void rebuild();
    std::vector<std::shared_ptr<View>> arranged_;
    std::vector<std::shared_ptr<View>> spacers_;
    std::vector<std::shared_ptr<LayoutConstraint>> made_;
    LayoutAxis axis_ = LayoutAxis::Horizontal;
    StackViewDistribution distribution_ = StackViewDistribution::Fill;
    StackViewAlignment alignment_ = StackViewAlignment::Fill;
    double spacing_ = 0;
    bool marginsRelative_ = false;
};

}  // namespace ui
