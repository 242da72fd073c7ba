/*
 * Launches the tablet app and passes its life-cycle events on to the shared tracker. Launch
 * settles the language and the fonts before the root controller is made. The audio session is set
 * up by the phone delegate's static function, so a change there affects both editions.
 */
#include "shell/AppDelegatePad.h"

#include "playback/ChromecastHelper.h"
#include "playback/CommonTracker.h"
#include "playback/CrashReportManager.h"
#include "shell/AppDelegatePhone.h"
#include "shell/RootIpad.h"
#include "uikit/FontManager.h"

#include "core/Language.h"
#include "core/RuntimeSettings.h"

#include "ui/Application.h"
#include "ui/Window.h"

namespace radio {

bool AppDelegatePad::didFinishLaunchingWithOptions(ui::Application& application, const ui::LaunchOptions&) {
    forceLocalization();
    FontManager::loadAllFontsInBundle();
    ChromecastHelper::shared()->setupChromecast();
    application.setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    // The member is the delegate's own hold on the window; a local pointer would drop that hold
    // when launch returns.
    window_ = ui::Window::makeWithScreenBounds();
    window_->setRootViewController(ui::ViewController::make<RootIpad>());
    window_->makeKeyAndVisible();
    AppDelegatePhone::setupAudioSession();
    CommonTracker::shared()->setupTrackers();
    CrashReportManager::shared()->setupCrashReporting();
    return true;
}

void AppDelegatePad::forceLocalization() { Language::setLanguage(RuntimeSettings::isYox() ? "nb" : "da"); }

void AppDelegatePad::willResignActive(ui::Application&) { CommonTracker::shared()->trackWillResignActive(); }
void AppDelegatePad::didEnterBackground(ui::Application&) { CommonTracker::shared()->trackDidEnterBackground(); }
void AppDelegatePad::willEnterForeground(ui::Application&) { CommonTracker::shared()->trackWillEnterForeground(); }
void AppDelegatePad::willTerminate(ui::Application&) { CommonTracker::shared()->trackWillTerminate(); }

}  // namespace radio
