#pragma once

#include "uikit/ComponentView.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

namespace radio {

// A paragraph of the about page, from its interface file; as high as its
// text wrapped in the view's width.
class AboutSectionView : public ComponentView {
    UI_VIEW_CLASS(AboutSectionView)
public:
    static std::shared_ptr<AboutSectionView> viewWithText(const std::string& text);
    // The width is set before the text, so that the text wraps in it.
    static std::shared_ptr<AboutSectionView> viewWithText(const std::string& text, double width);
    // The label shows the text and fits it; the view and its content view
    // take the label's height.
    void updateWithText(const std::string& text);

    std::shared_ptr<ui::Label> lbl() const { return lbl_.lock(); }

private:
    std::weak_ptr<ui::Label> lbl_;
};

}  // namespace radio
