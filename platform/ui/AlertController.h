#pragma once

#include "ui/AlertAction.h"
#include "ui/PopoverPresentationController.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Button;

enum class AlertControllerStyle { ActionSheet, Alert };

// An alert or an action sheet: a title, a message and its actions, each a
// button. A press dismisses it and then runs the action's handler. On a
// tablet an action sheet is a popover and must have an anchor (a source
// view or a bar-button item); without one the presentation is refused with
// a console line, as the platform refuses it.
class AlertController : public ViewController {
    UI_CONTROLLER_CLASS(AlertController)
public:
    static std::shared_ptr<AlertController> withTitle(std::optional<std::string> title,
                                                      std::optional<std::string> message, AlertControllerStyle style);
    AlertController();

    const std::optional<std::string>& alertTitle() const { return alertTitle_; }
    void setAlertTitle(std::optional<std::string> t) { alertTitle_ = std::move(t); }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> m) { message_ = std::move(m); }
    AlertControllerStyle preferredStyle() const { return style_; }
    void addAction(const AlertActionPtr& action);
    const std::vector<AlertActionPtr>& actions() const { return actions_; }
    const AlertActionPtr& preferredAction() const { return preferred_; }
    void setPreferredAction(AlertActionPtr a) { preferred_ = std::move(a); }
    PopoverPresentationController& popoverPresentationController() { return popover_; }

    // The alerts on screen now, oldest first (tests and the console).
    static std::vector<std::shared_ptr<AlertController>> presentedAlerts();
    // A press of the action's button; false when there is no such enabled
    // action or the alert is not ready for a press (appearing, going).
    bool pressAction(const std::string& title);
    bool pressAction(const AlertActionPtr& action);
    // The button of an action, once the view is loaded.
    std::shared_ptr<Button> buttonForAction(const AlertAction& action) const;

    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    std::optional<std::string> presentationRefusal() const override;

private:
    std::optional<std::string> alertTitle_;
    std::optional<std::string> message_;
    AlertControllerStyle style_ = AlertControllerStyle::Alert;
    std::vector<AlertActionPtr> actions_;
    AlertActionPtr preferred_;
    PopoverPresentationController popover_;
    std::shared_ptr<View> panel_;
    std::vector<std::pair<std::weak_ptr<AlertAction>, std::shared_ptr<Button>>> buttons_;
    bool pressed_ = false;
};

}  // namespace ui
