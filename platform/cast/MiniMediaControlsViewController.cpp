/*
 * Shows title, subtitle and play/pause for the current session's media and works out whether the
 * bar should count as active. A started or resumed session goes through follow, which listens to
 * its client and shows the status it already has; later status callbacks go straight to refresh.
 * The end of a session refreshes with no status, which makes the bar inactive. The controller does
 * not hide itself: it reports changes through on_active_change.
 */
#include "cast/MiniMediaControlsViewController.h"

#include "cast/CastContext.h"
#include "cast/CastStyle.h"

namespace cast {

UI_DEFINE_CONTROLLER_CLASS(MiniMediaControlsViewController, ui::ViewController)

std::shared_ptr<RemoteMediaClient> MiniMediaControlsViewController::client() const {
    // The client is null without a context, a session or a client in that session, and each caller
    // allows for that.
    auto context = CastContext::sharedInstance();
    auto session = context ? context->sessionManager()->currentSession() : nullptr;
    return session ? session->remoteMediaClient() : nullptr;
}

void MiniMediaControlsViewController::loadView() {
    auto root = ui::View::make(gfx::Rect(0, 0, 320, kHeight));
    auto color = CastStyle::sharedInstance()->applied().deviceControlBackgroundColor;
    root->setBackgroundColor(color ? *color : gfx::Color::white(0.95));
    // A strong capture in the button's action would keep this controller alive through its own
    // button.
    std::weak_ptr<Object> weakSelf = weak_from_this();
    open_ = ui::Button::withType(ui::ButtonType::Custom);
    open_->setAccessibilityLabel("Open controls");
    open_->addTarget(this, [](ui::Control&) {
        if (auto context = CastContext::sharedInstance()) context->requestExpandedMediaControls();
    }, ui::ControlEvent::TouchUpInside);
    // open_ covers the whole bar, so it is added before the labels and play/pause that share its
    // area.
    root->addSubview(open_);
    title_ = ui::View::make<ui::Label>();
    title_->setFont(gfx::Font::boldSystemFont(15));
    root->addSubview(title_);
    subtitle_ = ui::View::make<ui::Label>();
    subtitle_->setFont(gfx::Font::systemFont(13));
    root->addSubview(subtitle_);
    playPause_ = ui::Button::withType(ui::ButtonType::System);
    playPause_->addTarget(this, [weakSelf](ui::Control&) {
        auto self = std::dynamic_pointer_cast<MiniMediaControlsViewController>(weakSelf.lock());
        auto c = self ? self->client() : nullptr;
        if (!c) return;
        auto s = c->mediaStatus();
        // Only Playing leads to pause; any other state, or no status at all, sends play.
        if (s && s->playerState == MediaPlayerState::Playing) c->pause();
        else c->play();
    }, ui::ControlEvent::TouchUpInside);
    root->addSubview(playPause_);
    setView(root);
    auto c = client();
    refresh(c ? c->mediaStatus() : nullptr);
}

void MiniMediaControlsViewController::viewDidLayoutSubviews() {
    const gfx::Rect b = view()->bounds();
    open_->setFrame(b);
    // The 96 leaves room for the left margin and the button: on a bar 320 wide the labels run from
    // 16 to 240 and the button from 248 to 312.
    title_->setFrame(gfx::Rect(16, 10, b.width() - 96, 22));
    subtitle_->setFrame(gfx::Rect(16, 34, b.width() - 96, 18));
    playPause_->setFrame(gfx::Rect(b.width() - 72, 10, 64, 44));
}

void MiniMediaControlsViewController::follow(const SessionPtr& session) {
    auto c = session ? session->remoteMediaClient() : nullptr;
    if (!c) return;
    c->addListener(std::dynamic_pointer_cast<MiniMediaControlsViewController>(sharedFromThis()));
    // The client may already have a status, so it is shown now and not only at the next callback.
    refresh(c->mediaStatus());
}

void MiniMediaControlsViewController::refresh(const std::shared_ptr<const MediaStatus>& status) {
    auto c = client();
    const bool active = c && c->isConnected() && status && status->mediaInformation &&
                        status->playerState != MediaPlayerState::Idle;
    // Only the texts need the view. The active state is worked out even before it is loaded, so
    // the application can learn that the bar is wanted.
    if (isViewLoaded()) {
        auto metadata = status && status->mediaInformation ? status->mediaInformation->metadata() : nullptr;
        title_->setText(metadata ? metadata->string(MediaMetadata::kTitleKey).value_or("") : "");
        subtitle_->setText(metadata ? metadata->string(MediaMetadata::kSubtitleKey).value_or("") : "");
        const bool playing = status && status->playerState == MediaPlayerState::Playing;
        playPause_->setTitle(std::string(playing ? "Pause" : "Play"));
    }
    // Calls out only on a change: Playing, Paused, Playing in a row gives one call. active_ is set
    // first so that active() already agrees inside the callback.
    if (active != active_) {
        active_ = active;
        if (on_active_change) on_active_change(active);
    }
}

void MiniMediaControlsViewController::didUpdateMediaStatus(RemoteMediaClient&,
                                                           const std::shared_ptr<const MediaStatus>& status) {
    refresh(status);
}

void MiniMediaControlsViewController::didStartSession(SessionManager&, const SessionPtr& session) { follow(session); }

void MiniMediaControlsViewController::didResumeSession(SessionManager&, const SessionPtr& session) { follow(session); }

void MiniMediaControlsViewController::didEndSession(SessionManager&, const SessionPtr&, const base::ErrorPtr&) {
    // A null status makes the bar inactive whatever client() still returns at this point.
    refresh(nullptr);
}

}  // namespace cast
