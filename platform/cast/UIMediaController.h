#pragma once

#include "cast/MediaStatus.h"
#include "cast/RemoteMediaClient.h"
#include "cast/SessionManager.h"

#include <memory>

namespace cast {

// Follows the media of whatever session the shared context's session
// manager runs, for the application's own controls: the receiver's last
// known player state, Unknown while no session is connected.
class UIMediaController : public SessionManagerListener, public RemoteMediaClientListener {
public:
    // One that follows the shared context's sessions (none before its set-up).
    static std::shared_ptr<UIMediaController> make();

    MediaPlayerState lastKnownPlayerState() const { return state_; }
    const std::shared_ptr<const MediaStatus>& mediaStatus() const { return status_; }

    void didStartSession(SessionManager& manager, const SessionPtr& session) override;
    void didResumeSession(SessionManager& manager, const SessionPtr& session) override;
    void didEndSession(SessionManager& manager, const SessionPtr& session, const base::ErrorPtr& error) override;
    void didUpdateMediaStatus(RemoteMediaClient& client, const std::shared_ptr<const MediaStatus>& status) override;

private:
    void follow(const SessionPtr& session);
    std::weak_ptr<UIMediaController> self_;
    MediaPlayerState state_ = MediaPlayerState::Unknown;
    std::shared_ptr<const MediaStatus> status_;
};

}  // namespace cast
