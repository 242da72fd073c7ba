/*
 * Builds a button that mirrors the shared context's cast state and turns a tap into an action
 * sheet. Both initialisers end in setUp, which subscribes to state changes, wires the tap and
 * takes the first reading; from then on each notification leads back to refresh. The sheet's
 * actions don't change the button themselves: they call the session manager or the context, and
 * the button follows when the context posts a new state.
 */
#include "cast/CastButton.h"

#include "cast/CastContext.h"

#include "base/NotificationCenter.h"
#include "gfx/ImageContext.h"
#include "ui/AlertController.h"

#include <cmath>

namespace cast {

UI_DEFINE_VIEW_CLASS(CastButton, ui::Button)

namespace {

// A screen with three waves in its lower left corner, drawn once as a
// template so that the tint colours it.
gfx::ImagePtr castIcon() {
    // Drawn on the first call and then shared by all cast buttons; a template image can be shared
    // because each button brings its own tint.
    static gfx::ImagePtr icon = [] {
        gfx::ImageContext ctx(gfx::Size{24, 24}, false, 2);
        ctx.setStrokeColor(gfx::Color::black());
        ctx.setFillColor(gfx::Color::black());
        ctx.setLineWidth(2);
        ctx.beginPath();
        // The outline is left open from (14, 19) round to (3, 9), which keeps the lower left
        // corner free for the waves.
        ctx.moveTo({3, 9});
        ctx.lineTo({3, 5});
        ctx.lineTo({21, 5});
        ctx.lineTo({21, 19});
        ctx.lineTo({14, 19});
        ctx.strokePath();
        // Quarter circles round (3, 20), from straight up to straight right: radius 4 runs from
        // (3, 16) to (7, 20), radius 8 from (3, 12) to (11, 20). The dot below is centred on the
        // same point.
        for (double r : {4.0, 8.0}) {
            ctx.beginPath();
            ctx.addArc({3, 20}, r, -M_PI / 2, 0, true);
            ctx.strokePath();
        }
        ctx.fillEllipse(gfx::Rect(2, 19, 2, 2));
        return ctx.image()->withRenderingMode(gfx::Image::RenderingMode::AlwaysTemplate);
    }();
    return icon;
}

}  // namespace

CastButton::CastButton() = default;

void CastButton::initWithFrame(const gfx::Rect& frame) {
    ui::Button::initWithFrame(frame);
    setUp();
}

base::ErrorPtr CastButton::initWithCoder() {
    if (auto e = ui::Button::initWithCoder()) return e;
    setUp();
    return nullptr;
}

void CastButton::setUp() {
    setImage(castIcon());
    setAccessibilityLabel("Cast");
    // shared_from_this needs an owning shared_ptr, so this can't move into the constructor. The
    // closures are kept by the button itself or by the notification centre, and a strong pointer
    // in them would keep the button alive.
    std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
    castStateObserver_ = base::NotificationCenter::defaultCenter()->observe(
        CastContext::kCastStateDidChangeNotification, [weak](const base::Notification&) {
            if (auto self = std::static_pointer_cast<CastButton>(weak.lock())) self->refresh();
        });
    addTarget(this, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<CastButton>(weak.lock())) self->showCastDialog();
    }, ui::ControlEvent::TouchUpInside);
    // Notifications report changes only, so the state already reached has to be read once here.
    refresh();
}

void CastButton::refresh() {
    auto context = CastContext::sharedInstance();
    // Before the context is set up the button counts as having no devices and hides. While
    // connecting it is visible but not selected.
    shown_ = context ? context->castState() : CastState::NoDevicesAvailable;
    setHidden(shown_ == CastState::NoDevicesAvailable);
    setSelected(shown_ == CastState::Connected);
}

void CastButton::showCastDialog() {
    auto context = CastContext::sharedInstance();
    ui::ViewController* top = ui::ViewController::topmostPresentedController();
    if (!context || !top || context->castState() == CastState::NoDevicesAvailable) return;
    auto manager = context->sessionManager();
    std::weak_ptr<SessionManager> weakManager = manager;
    std::shared_ptr<ui::AlertController> sheet;
    // A current session decides which sheet appears, not the cast state. Its media client can
    // still be null, as can the status and the media information, so each is tested before "Open
    // controls" is offered.
    if (auto session = manager->currentSession()) {
        sheet = ui::AlertController::withTitle(session->device()->friendlyName(), std::nullopt,
                                               ui::AlertControllerStyle::ActionSheet);
        auto client = session->remoteMediaClient();
        if (client && client->mediaStatus() && client->mediaStatus()->mediaInformation) {
            std::weak_ptr<CastContext> weakContext = context;
            sheet->addAction(ui::AlertAction::withTitle("Open controls", ui::AlertActionStyle::Default,
                                                        [weakContext](ui::AlertAction&) {
                if (auto c = weakContext.lock()) c->requestExpandedMediaControls();
            }));
        }
        sheet->addAction(ui::AlertAction::withTitle("Stop casting", ui::AlertActionStyle::Destructive,
                                                    [weakManager](ui::AlertAction&) {
            if (auto m = weakManager.lock()) m->endSessionAndStopCasting(true);
        }));
    } else {
        sheet = ui::AlertController::withTitle("Cast to", std::nullopt, ui::AlertControllerStyle::ActionSheet);
        for (auto& device : context->discoveryManager()->devices()) {
            // The sheet may stay open while devices come and go; if the device or the manager is
            // gone by the time of the tap, the action does nothing.
            std::weak_ptr<Device> weakDevice = device;
            sheet->addAction(ui::AlertAction::withTitle(device->friendlyName(), ui::AlertActionStyle::Default,
                                                        [weakManager, weakDevice](ui::AlertAction&) {
                auto m = weakManager.lock();
                auto d = weakDevice.lock();
                if (m && d) m->startSessionWithDevice(d);
            }));
        }
    }
    sheet->addAction(ui::AlertAction::withTitle("Cancel", ui::AlertActionStyle::Cancel));
    // Gives the sheet an anchor for when it is shown as a popover: the button's own bounds.
    sheet->popoverPresentationController().setSourceView(std::static_pointer_cast<ui::View>(shared_from_this()));
    sheet->popoverPresentationController().setSourceRect(bounds());
    top->presentViewController(sheet, true);
}

}  // namespace cast
