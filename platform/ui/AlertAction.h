#pragma once

#include "base/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

enum class AlertActionStyle { Default, Cancel, Destructive };

// One button of an alert or action sheet, with what it does once the
// alert has gone.
class AlertAction : public base::Object {
public:
    static std::shared_ptr<AlertAction> withTitle(std::string title, AlertActionStyle style,
                                                  std::function<void(AlertAction&)> handler = {});
    std::string className() const override { return "AlertAction"; }

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    std::function<void(AlertAction&)> handler;

private:
    std::string title_;
    AlertActionStyle style_ = AlertActionStyle::Default;
    bool enabled_ = true;
};

using AlertActionPtr = std::shared_ptr<AlertAction>;

}  // namespace ui
