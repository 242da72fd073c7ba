/*
 * Runs the application's life: main starts the run loop, launch hands over to the delegate, and
 * the state methods move between active, inactive and background. At each change the delegate is
 * called before the notification is posted. Background tasks carry a deadline that is planned only
 * in the background and cancelled on return. Links, activities and shortcut items are passed to
 * the delegate, while remote control events go to a responder chosen at delivery.
 */
#include "ui/Application.h"

#include "base/Bundle.h"
#include "base/LaunchSettings.h"
#include "base/NotificationCenter.h"
#include "base/RemoteControlEvent.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace ui {

// Held by shared pointer in tasks_, so that expire can keep one alive after it has been removed.
// The deadline means something only once scheduleExpiry has set it.
struct Application::Task {
    std::string name;
    std::function<void()> expirationHandler;
    double begun = 0;
    base::TaskHandle expiry;
    double deadline = 0;
};

namespace {

double backgroundAllowance() {
    auto v = base::LaunchSettings::get("backgroundTime");
    if (!v) return Application::kDefaultBackgroundTime;
    char* end = nullptr;
    const double d = std::strtod(v->c_str(), &end);
    // Text that does not start with a number, or a negative number, falls back to the default; "0"
    // is accepted and makes tasks expire as soon as the run loop gets to them.
    return end == v->c_str() || d < 0 ? Application::kDefaultBackgroundTime : d;
}

std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string s = url.substr(0, colon);
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

const std::shared_ptr<Application>& Application::shared() {
    static base::SharedSlot<Application> slot;
    return slot.get();
}

Application::Application() = default;

Application::~Application() {
    // The timers belong to the run loop, so they are cancelled here along with the tasks they were
    // for.
    for (auto& [id, t] : tasks_) t->expiry.cancel();
}

const ConnectionTable& Application::connectionTable() const {
    // Static, so the returned reference stays valid after the call.
    static const ConnectionTable none;
    return none;
}

int Application::main(int argc, char** argv, DelegateFactory makeDelegate) {
    base::LaunchSettings::parseArguments(argc, argv);
    base::RunLoop::main().useRealClock();
    auto app = shared();
    // Posted so that the launch, delegate factory included, runs as a task of the loop started
    // below. The arguments are parsed first because later code reads its settings from them.
    base::RunLoop::main().post([app, makeDelegate] { app->launch(makeDelegate ? makeDelegate() : nullptr); });
    base::RunLoop::main().run();
    return 0;
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options) {
    // Needs the application to be owned by a shared pointer already, as one from shared() is.
    auto self = std::static_pointer_cast<Application>(shared_from_this());
    delegate_ = std::move(delegate);
    launched_ = true;
    state_ = ApplicationState::Inactive;
    // Called while still inactive. Having no delegate counts as success; a false answer holds back
    // the URL and the shortcut item below.
    const bool ok = delegate_ ? delegate_->didFinishLaunchingWithOptions(*this, options) : true;
    base::NotificationCenter::defaultCenter()->post(kDidFinishLaunchingNotification, self);
    becomeActive();
    if (ok && options.url) openURLFromOutside(*options.url, options.sourceApplication.value_or(""));
    if (options.userActivity) continueUserActivity(*options.userActivity);
    if (ok && options.shortcutItem) performShortcutItem(*options.shortcutItem);
    return ok;
}

void Application::setState(ApplicationState s, const char* notification) {
    state_ = s;
    base::NotificationCenter::defaultCenter()->post(notification, std::static_pointer_cast<Object>(shared_from_this()));
}

void Application::resignActive() {
    if (state_ != ApplicationState::Active) return;
    // Keeps the application alive through the call, since the delegate or an observer could let go
    // of the last other reference.
    auto self = shared_from_this();
    // The delegate hears it while the application is still active.
    if (delegate_) delegate_->willResignActive(*this);
    setState(ApplicationState::Inactive, kWillResignActiveNotification);
}

void Application::becomeActive() {
    if (state_ == ApplicationState::Active) return;
    auto self = shared_from_this();
    // Set before the delegate is called, so it already sees an active application; setState below
    // then mainly serves to post the notification.
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->didBecomeActive(*this);
    setState(ApplicationState::Active, kDidBecomeActiveNotification);
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    auto self = shared_from_this();
    // An active application passes through inactive first, so the delegate hears willResignActive
    // before didEnterBackground; for an inactive one this does nothing.
    resignActive();
    state_ = ApplicationState::Background;
    // Recorded before the delegate is called, because a task it begins there has its deadline
    // worked out from this time.
    backgroundSince_ = base::RunLoop::main().now();
    if (delegate_) delegate_->didEnterBackground(*this);
    setState(ApplicationState::Background, kDidEnterBackgroundNotification);
    std::vector<BackgroundTaskIdentifier> ids;
    for (auto& [id, t] : tasks_) ids.push_back(id);
    for (auto id : ids) scheduleExpiry(id);
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    auto self = shared_from_this();
    // The tasks stay registered and only their timers stop; the next move to the background plans
    // new deadlines.
    for (auto& [id, t] : tasks_) t->expiry.cancel();
    // The delegate hears it while the application is still in the background.
    if (delegate_) delegate_->willEnterForeground(*this);
    setState(ApplicationState::Inactive, kWillEnterForegroundNotification);
    becomeActive();
}

void Application::terminate() {
    if (terminated_) return;
    auto self = shared_from_this();
    // Set before the delegate is called, so a call to terminate from inside it returns at once.
    terminated_ = true;
    if (delegate_) delegate_->willTerminate(*this);
    base::NotificationCenter::defaultCenter()->post(kWillTerminateNotification, std::static_pointer_cast<Object>(self));
    base::RunLoop::main().stop();
}

// ---- Background tasks

BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expirationHandler) {
    return beginBackgroundTask("", std::move(expirationHandler));
}

BackgroundTaskIdentifier Application::beginBackgroundTask(const std::string& name, std::function<void()> expirationHandler) {
    auto t = std::make_shared<Task>();
    t->name = name;
    t->expirationHandler = std::move(expirationHandler);
    t->begun = base::RunLoop::main().now();
    const BackgroundTaskIdentifier id = nextTask_++;
    tasks_[id] = t;
    // In the foreground no timer is needed yet; enterBackground plans one for each task still
    // open.
    if (state_ == ApplicationState::Background) scheduleExpiry(id);
    return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier id) {
    auto it = tasks_.find(id);
    // An unknown or already ended identifier is ignored, so ending a task twice does no harm.
    if (it == tasks_.end()) return;
    it->second->expiry.cancel();
    tasks_.erase(it);
}

void Application::scheduleExpiry(BackgroundTaskIdentifier id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    auto& t = *it->second;
    // A task begun inside didEnterBackground was planned there and is planned again by
    // enterBackground; the older timer must go first.
    t.expiry.cancel();
    // The allowance counts from the later of entering the background and beginning the task. With
    // 30 s and the background entered at 100, a task begun at 40 ends at 130 and one begun at 110
    // ends at 140.
    t.deadline = std::max(backgroundSince_, t.begun) + backgroundAllowance();
    const double delay = std::max(0.0, t.deadline - base::RunLoop::main().now());
    std::weak_ptr<Object> weak = weak_from_this();
    t.expiry = base::RunLoop::main().after(delay, [this, weak, id] {
        if (!weak.expired()) expire(id);
    });
}

void Application::expire(BackgroundTaskIdentifier id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    // The handler is expected to end the task, which erases it from the map; this reference keeps
    // the running function alive until it returns.
    auto task = it->second;
    if (task->expirationHandler) task->expirationHandler();
    // Still registered means the handler did not end it, or there was no handler.
    if (tasks_.count(id)) {
        base::SystemConsole::log("Background task " + std::to_string(id) +
                                 (task->name.empty() ? "" : " (" + task->name + ")") +
                                 " was not ended by its expiration handler; ending it");
        endBackgroundTask(id);
    }
}

double Application::backgroundTimeRemaining() const {
    if (state_ != ApplicationState::Background) return kBackgroundTimeRemainingWhileActive;
    const double now = base::RunLoop::main().now();
    // -1 means no task seen yet. Time left is held at 0 or above, so it cannot be mistaken for
    // that; tasks with 12 s and 5 s left give 5.
    double remaining = -1;
    for (auto& [id, t] : tasks_) {
        const double left = std::max(0.0, t->deadline - now);
        if (remaining < 0 || left < remaining) remaining = left;
    }
    if (remaining >= 0) return remaining;
    return std::max(0.0, backgroundSince_ + backgroundAllowance() - now);
}

// ---- Shortcut items, links and activities

void Application::performShortcutItem(const ApplicationShortcutItem& item, std::function<void(bool)> completion) {
    // The completion is handed to the delegate, which then has to call it; without a delegate it
    // gets false here.
    if (delegate_) delegate_->performActionForShortcutItem(*this, item, std::move(completion));
    else if (completion) completion(false);
}

// Accepts web links, then the schemes the bundle declares, then the comma-separated list in the
// launch settings. The colon added to each listed name lets schemeOf check it and lower its case
// the same way as the URL's.
bool Application::canOpenURL(const std::string& url) const {
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    if (scheme == "http" || scheme == "https") return true;
    const base::Value types = base::Bundle::main()->objectForInfoDictionaryKey("CFBundleURLTypes");
    for (std::size_t i = 0; i < types.size(); ++i) {
        const base::Value schemes = types[i]["CFBundleURLSchemes"];
        for (std::size_t j = 0; j < schemes.size(); ++j)
            if (schemeOf(schemes[j].stringValue() + ":") == scheme) return true;
    }
    const std::string listed = base::LaunchSettings::get("openableSchemes", "");
    std::size_t start = 0;
    while (start <= listed.size()) {
        auto comma = listed.find(',', start);
        std::string one = listed.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        one.erase(std::remove_if(one.begin(), one.end(), [](unsigned char c) { return std::isspace(c); }), one.end());
        if (!one.empty() && schemeOf(one + ":") == scheme) return true;
        // Must come before the next step: adding 1 to npos wraps to 0 and would start the list
        // over without end.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return false;
}

// Nothing is launched: an accepted URL is added to opened_ and logged. The completion is posted,
// so it does not run inside this call.
void Application::openURL(const std::string& url, std::function<void(bool)> completion) {
    const bool ok = canOpenURL(url);
    if (ok) {
        opened_.push_back(url);
        base::SystemConsole::log("Opened outside the application: " + url);
    }
    if (completion) base::RunLoop::main().post([completion, ok] { completion(ok); });
}

bool Application::openURLFromOutside(const std::string& url, const std::string& sourceApplication) {
    if (!delegate_) return false;
    auto self = shared_from_this();
    // An answer of either kind is final, false included; only when the delegate gives none is
    // handleOpenURL asked, and no answer there counts as false.
    if (auto answer = delegate_->openURL(*this, url, sourceApplication)) return *answer;
    return delegate_->handleOpenURL(*this, url).value_or(false);
}

bool Application::continueUserActivity(const UserActivity& activity) {
    if (!delegate_) return false;
    auto self = shared_from_this();
    return delegate_->continueUserActivity(*this, activity);
}

// ---- Remote control and the rest

void Application::beginReceivingRemoteControlEvents() {
    // Held weakly, so the registered receiver does not keep the application alive.
    std::weak_ptr<Object> weak = weak_from_this();
    base::RemoteControlEvents::shared()->beginReceiving([weak](const base::RemoteControlEvent& e) {
        if (auto self = weak.lock())
            static_cast<Application&>(*self).deliverRemoteControlEvent(EventType(int(e.type)), EventSubtype(e.subtype));
    });
}

void Application::endReceivingRemoteControlEvents() { base::RemoteControlEvents::shared()->endReceiving(); }

bool Application::isReceivingRemoteControlEvents() const { return base::RemoteControlEvents::shared()->isReceiving(); }

bool Application::sendRemoteControlEvent(EventSubtype subtype) {
    return base::RemoteControlEvents::shared()->send(
        base::RemoteControlEvent{base::RemoteControlEvent::Type::RemoteControl, int(subtype)});
}

void Application::deliverRemoteControlEvent(EventType type, EventSubtype subtype) {
    auto self = shared_from_this();
    Event e;
    e.type = type;
    e.subtype = subtype;
    e.timestamp = base::RunLoop::main().now();
    // The first one found gets the event: first responder, topmost presented controller, key
    // window, then the application itself.
    Responder* start = Responder::firstResponder();
    if (!start) start = ViewController::topmostPresentedController();
    if (!start) start = Window::keyWindow();
    if (!start) start = this;
    start->remoteControlReceivedWithEvent(e);
}

// The unnamed flag has no effect; the style is kept by the main screen.
void Application::setStatusBarStyle(StatusBarStyle style, bool) { Screen::main()->setStatusBarStyle(style); }
StatusBarStyle Application::statusBarStyle() const { return Screen::main()->statusBarStyle(); }

Window* Application::keyWindow() const { return Window::keyWindow(); }
std::vector<Window*> Application::windows() const { return Window::windows(); }

// Puts the delegate after the application in the responder chain; null without one.
Responder* Application::nextResponder() const { return delegate_.get(); }

}  // namespace ui
