/*
 * Mirrors the latest media status of the current session for the application's controls. Session
 * events lead to follow, which subscribes to the session's client; from then on each status
 * replaces the stored one until the session ends.
 */
#include "cast/UIMediaController.h"

#include "cast/CastContext.h"

namespace cast {

std::shared_ptr<UIMediaController> UIMediaController::make() {
    auto controller = std::make_shared<UIMediaController>();
    // Set before follow runs, since follow registers the controller through this pointer.
    controller->self_ = controller;
    if (auto context = CastContext::sharedInstance()) {
        context->sessionManager()->addListener(controller);
        controller->follow(context->sessionManager()->currentSession());
    }
    return controller;
}

void UIMediaController::follow(const SessionPtr& session) {
    auto client = session ? session->remoteMediaClient() : nullptr;
    if (!client) return;
    client->addListener(self_.lock());
    // The client tells listeners only of later reports, so a status it already holds is taken over
    // here.
    if (client->mediaStatus()) didUpdateMediaStatus(*client, client->mediaStatus());
}

void UIMediaController::didStartSession(SessionManager&, const SessionPtr& session) { follow(session); }

void UIMediaController::didResumeSession(SessionManager&, const SessionPtr& session) { follow(session); }

void UIMediaController::didEndSession(SessionManager&, const SessionPtr&, const base::ErrorPtr&) {
    state_ = MediaPlayerState::Unknown;
    status_.reset();
}

void UIMediaController::didUpdateMediaStatus(RemoteMediaClient&, const std::shared_ptr<const MediaStatus>& status) {
    status_ = status;
    state_ = status ? status->playerState : MediaPlayerState::Unknown;
}

}  // namespace cast
