#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {
class AnimationView;
}

namespace radio {

// The expand control of an episode row: a chevron that points down while
// the row is closed and up while it is open, and turns over with a short
// animation when the row opens or closes. Of its two animation views one
// shows, at its first frame: "expand-down" on a closed row, "expand-up" on
// an open one; a change plays the view on show to its end and then shows
// the other.
class ExpandCollapseArrow : public ui::View {
    UI_VIEW_CLASS(ExpandCollapseArrow)
public:
    static constexpr double kAnimationSide = 40;
    static constexpr const char* kExpandAccessibilityKey = "seriestableviewcell.expand.accessibility";
    static constexpr const char* kCollapseAccessibilityKey = "seriestableviewcell.collapse.accessibility";

    ExpandCollapseArrow();
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    const std::shared_ptr<ui::AnimationView>& expandAnimation() const { return expandAnimation_; }
    const std::shared_ptr<ui::AnimationView>& collapseAnimation() const { return collapseAnimation_; }
    bool isExpanded() const { return expanded_; }

    // Shows the state; animated, the chevron turns first. When changes
    // overlap, the latest decides what shows.
    void setExpandedWithExpanded(bool expanded, bool animated);

private:
    void setup();
    void setupConstraints();

    std::shared_ptr<ui::AnimationView> expandAnimation_;
    std::shared_ptr<ui::AnimationView> collapseAnimation_;
    bool expanded_ = false;
    unsigned changes_ = 0;
};

}  // namespace radio
