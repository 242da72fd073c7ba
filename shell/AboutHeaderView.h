#pragma once

#include "uikit/ComponentView.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

namespace radio {

// A heading of the about page, from its interface file; as high as its text.
class AboutHeaderView : public ComponentView {
    UI_VIEW_CLASS(AboutHeaderView)
public:
    static std::shared_ptr<AboutHeaderView> viewWithText(const std::string& text);
    // The label shows the text and fits it; the view and its content view
    // take the label's height.
    void updateWithText(const std::string& text);

    std::shared_ptr<ui::Label> lbl() const { return lbl_.lock(); }

private:
    std::weak_ptr<ui::Label> lbl_;
};

}  // namespace radio
