#pragma once

#include "cast/RemoteMediaClient.h"
#include "cast/SessionManager.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>

namespace cast {

// The package's small bar for the item the receiver plays: title,
// subtitle and play/pause; a tap on the bar asks for the expanded controls.
// It is active while a connected session has media; the application shows
// or hides it when that changes.
class MiniMediaControlsViewController : public ui::ViewController,
                                        public RemoteMediaClientListener,
                                        public SessionManagerListener {
    UI_CONTROLLER_CLASS(MiniMediaControlsViewController)
public:
    static constexpr double kHeight = 64;

    bool active() const { return active_; }
    std::function<void(bool active)> on_active_change;

    void loadView() override;
    void viewDidLayoutSubviews() override;

    void didUpdateMediaStatus(RemoteMediaClient& client, const std::shared_ptr<const MediaStatus>& status) override;
    void didStartSession(SessionManager& manager, const SessionPtr& session) override;
    void didResumeSession(SessionManager& manager, const SessionPtr& session) override;
    void didEndSession(SessionManager& manager, const SessionPtr& session, const base::ErrorPtr& error) override;

private:
    friend class CastContext;
    void follow(const SessionPtr& session);
    void refresh(const std::shared_ptr<const MediaStatus>& status);
    std::shared_ptr<RemoteMediaClient> client() const;

    bool active_ = false;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> subtitle_;
    std::shared_ptr<ui::Button> playPause_;
    std::shared_ptr<ui::Button> open_;
};

}  // namespace cast
