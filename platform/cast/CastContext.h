#pragma once

#include "cast/CastOptions.h"
#include "cast/CastState.h"
#include "cast/DiscoveryManager.h"
#include "cast/ImagePicker.h"
#include "cast/SessionManager.h"

#include "base/Value.h"

#include <memory>
#include <optional>

namespace cast {

class ExpandedControlsViewController;
class MiniMediaControlsViewController;

// The sender's one cast context: set up once with the options, it holds the
// session manager, the discovery of devices and the cast state, and shows
// the package's expanded controls and introduction overlay.
class CastContext : public base::Object {
public:
    // Posted (sender: the context) when the cast state changes; the user
    // info holds the new state's number under kCastStateKey.
    static constexpr const char* kCastStateDidChangeNotification = "CastStateDidChangeNotification";
    static constexpr const char* kCastStateKey = "castState";
    // Posted (sender: the context) when the package's views ask for expanded
    // controls while the application shows its own.
    static constexpr const char* kExpandedMediaControlsRequestedNotification =
        "CastExpandedMediaControlsRequestedNotification";
    // User defaults: whether the introduction overlay was shown.
    static constexpr const char* kIntroductionShownKey = "CastIntroductionOverlayShown";

    // The first set-up holds; a later one is refused with a console line.
    static bool setSharedInstanceWithOptions(const CastOptions& options);
    // None before the set-up.
    static std::shared_ptr<CastContext> sharedInstance();

    explicit CastContext(CastOptions options);
    ~CastContext() override;
    std::string className() const override { return "CastContext"; }

    const CastOptions& options() const { return options_; }
    const std::shared_ptr<SessionManager>& sessionManager() const { return sessionManager_; }
    const std::shared_ptr<DiscoveryManager>& discoveryManager() const { return discovery_; }
    CastState castState() const { return state_; }

    bool useDefaultExpandedMediaControls() const { return useDefaultExpanded_; }
    void setUseDefaultExpandedMediaControls(bool use) { useDefaultExpanded_ = use; }
    // Held weakly.
    std::shared_ptr<ImagePicker> imagePicker() const { return imagePicker_.lock(); }
    void setImagePicker(const std::shared_ptr<ImagePicker>& picker) { imagePicker_ = picker; }
    // The image the package's views show: the picker's choice, else the first.
    std::optional<MediaImage> imageFor(const MediaMetadata& metadata, const ImageHints& hints) const;

    const std::shared_ptr<ExpandedControlsViewController>& defaultExpandedMediaControlsViewController();
    // Presents the default expanded controls over the screen on top; false
    // without a window or while they are shown.
    bool presentDefaultExpandedMediaControls();
    // The package's views ask for expanded controls: the default ones, or
    // the notification when the application shows its own.
    void requestExpandedMediaControls();
    // Shows the introduction overlay once ever, when devices are found and
    // a cast button is on the screen; true when it was shown now.
    bool presentCastInstructionsViewControllerOnce();
    std::shared_ptr<MiniMediaControlsViewController> createMiniMediaControlsViewController();

private:
    friend class CastSimulation;
    void updateCastState();

    CastOptions options_;
    std::shared_ptr<SessionManager> sessionManager_;
    std::shared_ptr<DiscoveryManager> discovery_;
    CastState state_ = CastState::NoDevicesAvailable;
    bool useDefaultExpanded_ = true;
    std::weak_ptr<ImagePicker> imagePicker_;
    std::shared_ptr<ExpandedControlsViewController> expandedControls_;
};

}  // namespace cast
