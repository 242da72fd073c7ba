#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "uikit/ComponentView.h"

#include <functional>
#include <memory>
#include <string>

namespace radio {

// One titled segment of a segmented container, from its interface file:
// the title dims while pressed, and a completed tap shows the segment's
// indicator and tells its callback.
class SegmentedButtonView : public ComponentView {
    UI_VIEW_CLASS(SegmentedButtonView)
public:
    static std::shared_ptr<SegmentedButtonView> viewWithTtitle(const std::string& title,
                                                               std::function<void(SegmentedButtonView&)> selectedBlock);

    // The button's actions: touch down, release, completed tap.
    void press(ui::Control& sender);
    void release(ui::Control& sender);
    void selectWithButton(ui::Control& sender);
    // Both hide the indicator; the container's marker shows the selection.
    void select();
    void unselect();

    bool selected() const { return isSelected_; }
    std::string title() const;

    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::View> selectedIndicator() const { return selectedIndicator_.lock(); }
    std::shared_ptr<ui::Button> button() const { return button_.lock(); }

    std::function<void(SegmentedButtonView&)> selectedBlock;

private:
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::View> selectedIndicator_;
    std::weak_ptr<ui::Button> button_;
    bool isSelected_ = false;
};

}  // namespace radio
