/*
 * Builds an alert or action sheet as a view controller: a panel with up to two labels and a button
 * for each action. The factory sets the style and presentation, loadView makes the panel from the
 * title, message and actions held at that moment, and viewDidLayoutSubviews stacks and places it.
 * A tap or a call by title both end in pressAction, which dismisses first and runs the handler
 * afterwards. A list of weak references, shared by the alerts that withTitle makes, lets
 * presentedAlerts find those on screen.
 */
#include "ui/AlertController.h"

#include "base/Device.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <algorithm>

namespace ui {

UI_DEFINE_CONTROLLER_CLASS(AlertController, ViewController)

namespace {
constexpr double kAlertWidth = 270;
constexpr double kPopoverWidth = 300;
constexpr double kSheetMargin = 8;
constexpr double kButtonHeight = 44;
constexpr double kTextMargin = 16;

// Weak entries, so being listed does not keep an alert alive; withTitle and presentedAlerts sweep
// out the expired ones.
std::vector<std::weak_ptr<AlertController>>& alerts() {
    static std::vector<std::weak_ptr<AlertController>> list;
    return list;
}
}  // namespace

AlertController::AlertController() {
    // Alerts cover what they are shown over without taking it away.
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

std::shared_ptr<AlertController> AlertController::withTitle(std::optional<std::string> title,
                                                            std::optional<std::string> message, AlertControllerStyle style) {
    auto a = ViewController::make<AlertController>();
    a->alertTitle_ = std::move(title);
    a->message_ = std::move(message);
    a->style_ = style;
    if (style == AlertControllerStyle::ActionSheet) {
        a->setModalTransitionStyle(ModalTransitionStyle::CoverVertical);
        // loadView and viewDidLayoutSubviews read this presentation style back to choose the
        // backdrop, width and position.
        if (base::Device::isPad()) a->setModalPresentationStyle(ModalPresentationStyle::Popover);
    }
    auto& list = alerts();
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }), list.end());
    // Appending keeps creation order, which is the order presentedAlerts returns.
    list.push_back(a);
    return a;
}

// Buttons are made in loadView from the actions held then, so add actions before the view loads. A
// null action is ignored.
void AlertController::addAction(const AlertActionPtr& action) {
    if (action) actions_.push_back(action);
}

std::vector<std::shared_ptr<AlertController>> AlertController::presentedAlerts() {
    std::vector<std::shared_ptr<AlertController>> out;
    auto& list = alerts();
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }), list.end());
    // An alert whose action was pressed is left out from the press on, even while its dismissal is
    // still running.
    for (auto& w : list)
        if (auto a = w.lock(); a && a->presentingViewController() && !a->isBeingDismissed() && !a->pressed_) out.push_back(a);
    return out;
}

std::optional<std::string> AlertController::presentationRefusal() const {
    if (style_ != AlertControllerStyle::ActionSheet || !base::Device::isPad() || popover_.hasAnchor()) return std::nullopt;
    return "An action sheet alert controller was presented on a tablet without an anchor: its popover presentation "
           "controller needs a sourceView and sourceRect, or a barButtonItem. It is not shown.";
}

// The first action with this title decides, in the order added: if it is disabled the result is
// false, even when a later one shares the title.
bool AlertController::pressAction(const std::string& title) {
    for (auto& a : actions_)
        if (a->title() == title) return pressAction(a);
    return false;
}

bool AlertController::pressAction(const AlertActionPtr& action) {
    if (!action || !action->isEnabled() || pressed_ || isBeingPresented() || isBeingDismissed()) return false;
    // Blocks a second press until the dismissal completes, so one showing runs one handler.
    pressed_ = true;
    std::weak_ptr<AlertController> weak = std::static_pointer_cast<AlertController>(sharedFromThis());
    // The closure owns the action but holds the alert weakly, so the handler runs even if the
    // alert is gone by then. The flag is cleared before the handler, which leaves the alert ready
    // to be shown and pressed again.
    dismissViewControllerAnimated(true, [weak, action] {
        if (auto self = weak.lock()) self->pressed_ = false;
        if (action->handler) action->handler(*action);
    });
    return true;
}

// Matches by identity, not by title; gives null before the view is loaded or for an action that
// has no button here.
std::shared_ptr<Button> AlertController::buttonForAction(const AlertAction& action) const {
    for (auto& [a, b] : buttons_)
        if (a.lock().get() == &action) return b;
    return nullptr;
}

void AlertController::loadView() {
    auto root = View::make(Screen::main()->bounds());
    const bool popover = modalPresentationStyle() == ModalPresentationStyle::Popover;
    root->setBackgroundColor(popover ? gfx::Color::clear() : gfx::Color(0, 0, 0, 0.4));
    panel_ = View::make();
    panel_->setBackgroundColor(gfx::Color::white(0.97));
    panel_->layer()->setCornerRadius(13);
    root->addSubview(panel_);
    if (alertTitle_) {
        auto l = View::make<Label>();
        l->setFont(gfx::Font::boldSystemFont(17));
        l->setTextAlignment(gfx::TextAlignment::Center);
        l->setNumberOfLines(0);
        l->setText(*alertTitle_);
        // Tags 1 and 2 mark the title and message, which is how the layout tells them from the
        // buttons.
        l->setTag(1);
        panel_->addSubview(l);
    }
    if (message_) {
        auto l = View::make<Label>();
        l->setFont(gfx::Font::systemFont(13));
        l->setTextAlignment(gfx::TextAlignment::Center);
        l->setNumberOfLines(0);
        l->setText(*message_);
        l->setTag(2);
        panel_->addSubview(l);
    }
    // On a sheet the cancel action comes last, apart from the others.
    std::vector<AlertActionPtr> ordered;
    // An alert keeps the order of adding; a sheet given Cancel, Save, Delete shows Save, Delete,
    // Cancel.
    for (auto& a : actions_)
        if (style_ == AlertControllerStyle::Alert || a->style() != AlertActionStyle::Cancel) ordered.push_back(a);
    for (auto& a : actions_)
        if (style_ == AlertControllerStyle::ActionSheet && a->style() == AlertActionStyle::Cancel) ordered.push_back(a);
    buttons_.clear();
    for (auto& a : ordered) {
        auto b = Button::withType(ButtonType::System);
        b->setTitle(a->title());
        if (a->style() == AlertActionStyle::Destructive) b->setTitleColor(gfx::Color(1, 0.23, 0.19));
        if (a->style() == AlertActionStyle::Cancel) b->titleLabel()->setFont(gfx::Font::boldSystemFont(17));
        // Copied once, at load; pressAction checks the action's own flag at the time of the press.
        b->setEnabled(a->isEnabled());
        std::weak_ptr<AlertAction> weakAction = a;
        // The alert holds the button and the button holds this closure, so a strong reference here
        // would form a cycle. The weak one also guards the use of the raw this.
        std::weak_ptr<Object> weakSelf = weak_from_this();
        b->addTarget(this, [this, weakAction, weakSelf](Control&) {
            if (weakSelf.expired()) return;
            if (auto action = weakAction.lock()) pressAction(action);
        }, ControlEvent::TouchUpInside);
        buttons_.push_back({a, b});
        panel_->addSubview(b);
    }
    setView(root);
}

void AlertController::viewDidLayoutSubviews() {
    // There is nothing to place until loadView has made the panel.
    if (!panel_) return;
    const gfx::Rect b = view()->bounds();
    const bool popover = modalPresentationStyle() == ModalPresentationStyle::Popover;
    const double width = style_ == AlertControllerStyle::Alert ? kAlertWidth
                         : popover                              ? kPopoverWidth
                                                                : std::max(0.0, b.width() - 2 * kSheetMargin);
    double y = kTextMargin;
    for (auto& s : panel_->subviews()) {
        if (s->tag() != 1 && s->tag() != 2) continue;
        // The great height leaves the label free to wrap over as many lines as it needs within the
        // width.
        const gfx::Size fit = s->sizeThatFits({width - 2 * kTextMargin, 10000});
        s->setFrame(gfx::Rect(kTextMargin, y, width - 2 * kTextMargin, fit.height));
        y += fit.height + 4;
    }
    // Turns the 4-point gap after the last label into a full margin. Labels 20 and 16 high end at
    // 56 and leave y at 60; adding 12 starts the buttons at 72.
    y += kTextMargin - 4;
    for (auto& [a, button] : buttons_) {
        button->setFrame(gfx::Rect(0, y, width, kButtonHeight));
        y += kButtonHeight;
    }
    gfx::Rect frame(0, 0, width, y);
    if (style_ == AlertControllerStyle::Alert) {
        frame.origin = {(b.width() - width) / 2, (b.height() - y) / 2};
    } else if (popover) {
        // Without a source view the panel hangs from the centre of the view.
        gfx::Rect anchor(b.midX(), b.midY(), 0, 0);
        if (auto source = popover_.sourceView()) anchor = view()->convertRectFrom(popover_.sourceRect(), source.get());
        // Centred under the anchor but kept inside the view: 300 wide in a 768-wide view with the
        // anchor at 700, x would be 550 and becomes 468. The inner max keeps the upper bound of
        // the clamp from falling below 0.
        frame.origin = {std::clamp(anchor.midX() - width / 2, 0.0, std::max(0.0, b.width() - width)),
                        std::min(anchor.maxY(), std::max(0.0, b.height() - y))};
    } else {
        frame.origin = {kSheetMargin, b.height() - kSheetMargin - y};
    }
    panel_->setFrame(frame);
}

}  // namespace ui
