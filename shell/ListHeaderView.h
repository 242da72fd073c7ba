/*
 * Declares a header that reaches its label through a weak outlet, so title() gives null when no
 * label is connected or alive.
 */
#pragma once

#include "uikit/ComponentView.h"

#include "ui/Label.h"

#include <memory>
#include <string>

namespace radio {

// A titled header above a list.
class ListHeaderView : public ComponentView {
    UI_VIEW_CLASS(ListHeaderView)
public:
    static std::shared_ptr<ListHeaderView> viewWithtitle(const std::string& title);

    std::shared_ptr<ui::Label> title() const { return title_.lock(); }

private:
    std::weak_ptr<ui::Label> title_;
};

}  // namespace radio
