/*
 * Combines the session manager's connection and the discovered devices into one cast state, and
 * presents the package's screens on request. Set-up stores the context in a shared slot, hooks the
 * session manager's callback to updateCastState and pulls in the devices already known. After
 * that, session changes arrive through the callback and device changes through CastSimulation, and
 * both end in updateCastState, which posts a notification when the result differs. The expanded
 * and mini controllers are registered as session listeners when they are made.
 */
#include "cast/CastContext.h"

#include "cast/CastButton.h"
#include "cast/CastSimulation.h"
#include "cast/ExpandedControlsViewController.h"
#include "cast/IntroductionOverlayViewController.h"
#include "cast/MiniMediaControlsViewController.h"

#include "base/NotificationCenter.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "base/UserDefaults.h"
#include "ui/ViewTree.h"
#include "ui/Window.h"

#include <functional>

namespace cast {

namespace {

base::SharedSlot<CastContext>& contextSlot() {
    static base::SharedSlot<CastContext> slot;
    return slot;
}

// Searches the key window's visible views depth first and stops at the first cast button. Hidden
// views aren't visited, so a button that hid itself for lack of devices doesn't count.
bool castButtonOnScreen() {
    ui::Window* window = ui::Window::keyWindow();
    if (!window || !ui::ViewTree::isShown(*window)) return false;
    bool found = false;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(ui::View&)> walk = [&](ui::View& v) {
        if (dynamic_cast<CastButton*>(&v)) found = true;
        for (ui::View* c : ui::ViewTree::visibleChildren(v))
            if (!found) walk(*c);
    };
    walk(*window);
    return found;
}

}  // namespace

bool CastContext::setSharedInstanceWithOptions(const CastOptions& options) {
    auto& slot = contextSlot();
    if (slot.exists()) {
        base::SystemConsole::log("Cast context: already set up; the first options hold");
        return false;
    }
    auto& context = slot.get([&] { return std::make_shared<CastContext>(options); });
    std::weak_ptr<CastContext> weak = context;
    // Hooked up here and not in the constructor, since a weak pointer to the context needs its
    // shared owner to exist. The context owns the manager, so a strong capture would form a cycle.
    context->sessionManager_->on_state_change = [weak] {
        if (auto c = weak.lock()) c->updateCastState();
    };
    // Devices added before the set-up were not reported to any context, so the list is fetched
    // now, before the state is worked out from it.
    context->discovery_->update(CastSimulation::devices());
    context->updateCastState();
    return true;
}

std::shared_ptr<CastContext> CastContext::sharedInstance() {
    auto& slot = contextSlot();
    // exists() is asked first so that a mere lookup never creates a context; the empty factory
    // only satisfies get().
    return slot.exists() ? slot.get([] { return std::shared_ptr<CastContext>(); }) : nullptr;
}

// The manager reads the id from options_, not from the moved parameter; this depends on options_
// being declared first in the class.
CastContext::CastContext(CastOptions options)
    : options_(std::move(options)),
      sessionManager_(std::make_shared<SessionManager>(options_.receiverApplicationID)),
      discovery_(std::make_shared<DiscoveryManager>()) {}

CastContext::~CastContext() = default;

void CastContext::updateCastState() {
    CastState state = CastState::NoDevicesAvailable;
    // A session that is connected or connecting outweighs the device list. Otherwise,
    // disconnecting included, the devices decide: one device found gives NotConnected, none gives
    // NoDevicesAvailable.
    switch (sessionManager_->connectionState()) {
    case ConnectionState::Connected: state = CastState::Connected; break;
    case ConnectionState::Connecting: state = CastState::Connecting; break;
    default: state = discovery_->hasDiscoveredDevices() ? CastState::NotConnected : CastState::NoDevicesAvailable;
    }
    if (state == state_) return;
    // Stored before the post, because observers such as CastButton read castState() again instead
    // of the user info.
    state_ = state;
    base::NotificationCenter::defaultCenter()->post(kCastStateDidChangeNotification, shared_from_this(),
                                                    base::Dictionary{{kCastStateKey, static_cast<int>(state)}});
}

std::optional<MediaImage> CastContext::imageFor(const MediaMetadata& metadata, const ImageHints& hints) const {
    // When a picker is set its answer is final; the first image is used only without one.
    if (auto picker = imagePicker()) return picker->getImageWithHints(hints, metadata);
    if (metadata.images().empty()) return std::nullopt;
    return metadata.images().front();
}

// Made on first use and then kept, so it is registered as a listener just once.
const std::shared_ptr<ExpandedControlsViewController>& CastContext::defaultExpandedMediaControlsViewController() {
    if (!expandedControls_) {
        expandedControls_ = ui::ViewController::make<ExpandedControlsViewController>();
        sessionManager_->addListener(expandedControls_);
    }
    return expandedControls_;
}

bool CastContext::presentDefaultExpandedMediaControls() {
    auto& controls = defaultExpandedMediaControlsViewController();
    ui::ViewController* top = ui::ViewController::topmostPresentedController();
    // The controls may be on top or lie beneath another screen; presentingViewController covers
    // the second case, as one controller can't be presented twice.
    if (!top || top == controls.get() || controls->presentingViewController()) return false;
    controls->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    top->presentViewController(controls, true);
    return controls->presentingViewController() != nullptr;
}

void CastContext::requestExpandedMediaControls() {
    if (useDefaultExpanded_) {
        presentDefaultExpandedMediaControls();
        return;
    }
    base::NotificationCenter::defaultCenter()->post(kExpandedMediaControlsRequestedNotification, shared_from_this());
}

bool CastContext::presentCastInstructionsViewControllerOnce() {
    auto defaults = base::UserDefaults::standard();
    if (defaults->boolForKey(kIntroductionShownKey) || !discovery_->hasDiscoveredDevices() || !castButtonOnScreen())
        return false;
    ui::ViewController* top = ui::ViewController::topmostPresentedController();
    if (!top) return false;
    auto overlay = ui::ViewController::make<IntroductionOverlayViewController>();
    overlay->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    overlay->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    top->presentViewController(overlay, true);
    // The flag is written only once the overlay is really presented, so a refused attempt leaves
    // the introduction for a later call.
    if (!overlay->presentingViewController()) return false;
    defaults->setBool(true, kIntroductionShownKey);
    return true;
}

std::shared_ptr<MiniMediaControlsViewController> CastContext::createMiniMediaControlsViewController() {
    auto mini = ui::ViewController::make<MiniMediaControlsViewController>();
    sessionManager_->addListener(mini);
    // A session may already be running before the listener is added, so the new controller is
    // given the current one directly.
    mini->follow(sessionManager_->currentSession());
    return mini;
}

}  // namespace cast
