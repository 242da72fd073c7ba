#pragma once

#include <memory>
#include <string>

namespace ui {
class Label;
}

namespace radio {

class ComponentView;

// What the about page's heading and paragraph views share: the label shows
// the text and fits it, and the view and its content view take the label's
// height.
struct AboutTextFitting {
    static void fit(ComponentView& view, const std::shared_ptr<ui::Label>& label, const std::string& text);
    // The height the label's text needs at the label's width, in the font
    // it is shown in.
    static double heightOf(const std::shared_ptr<ui::Label>& label);
};

}  // namespace radio
