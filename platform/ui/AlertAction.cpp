/*
 * Builds an alert action from its title, style and handler, taking over the strings and callbacks
 * passed by value.
 */
#include "ui/AlertAction.h"

namespace ui {

std::shared_ptr<AlertAction> AlertAction::withTitle(std::string title, AlertActionStyle style,
                                                    std::function<void(AlertAction&)> handler) {
    auto a = std::make_shared<AlertAction>();
    a->title_ = std::move(title);
    a->style_ = style;
    a->handler = std::move(handler);
    return a;
}

}  // namespace ui
