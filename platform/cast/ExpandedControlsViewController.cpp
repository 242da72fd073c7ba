/*
 * Builds full-screen media controls and fills them from the current session's media client, which
 * is looked up on each use and not stored. loadView creates the labels and buttons; after that,
 * appearing, a changed slot type and the status and metadata callbacks all lead to refresh, which
 * rewrites the texts and button states from the client's status. Taps on the media buttons go
 * through press, which only sends a command and leaves the redraw to a later callback. A metadata
 * change also picks the image again.
 */
#include "cast/ExpandedControlsViewController.h"

#include "cast/CastContext.h"
#include "cast/CastStyle.h"

#include "ui/Screen.h"

#include <cmath>
#include <cstdio>

namespace cast {

UI_DEFINE_CONTROLLER_CLASS(ExpandedControlsViewController, ui::ViewController)

namespace {

// Formats as m:ss, or h:mm:ss from one hour up, dropping the fraction and treating negative values
// as zero: 75.9 gives "1:15" and 3725 gives "1:02:05".
std::string clock(double seconds) {
    const long long s = static_cast<long long>(std::max(0.0, seconds));
    char text[32];
    if (s >= 3600) std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

const char* titleFor(MediaButtonType type, bool muted) {
    switch (type) {
    case MediaButtonType::None: return "";
    case MediaButtonType::PlayPauseToggle: return "Play";
    case MediaButtonType::SkipNext: return "Next";
    case MediaButtonType::SkipPrevious: return "Previous";
    case MediaButtonType::Rewind30Seconds: return "Rewind 30 seconds";
    case MediaButtonType::Forward30Seconds: return "Forward 30 seconds";
    // Named for what a press will do, not for the present state; press sends the opposite of
    // isMuted.
    case MediaButtonType::MuteToggle: return muted ? "Unmute" : "Mute";
    case MediaButtonType::Stop: return "Stop";
    }
    return "";
}

}  // namespace

void ExpandedControlsViewController::setButtonType(MediaButtonType type, int slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    types_[slot] = type;
    // The buttons are null until loadView makes them. A type set before that is only stored, and
    // the refresh at the end of loadView shows it.
    if (slots_[slot]) refresh();
}

MediaButtonType ExpandedControlsViewController::buttonType(int slot) const {
    return slot >= 0 && slot < kSlotCount ? types_[slot] : MediaButtonType::None;
}

// Returns null when there is no context, no session or no client, so callers check the result
// before use.
std::shared_ptr<RemoteMediaClient> ExpandedControlsViewController::client() const {
    auto context = CastContext::sharedInstance();
    auto session = context ? context->sessionManager()->currentSession() : nullptr;
    return session ? session->remoteMediaClient() : nullptr;
}

void ExpandedControlsViewController::loadView() {
    auto root = ui::View::make(ui::Screen::main()->bounds());
    auto color = CastStyle::sharedInstance()->applied().deviceControlBackgroundColor;
    root->setBackgroundColor(color ? *color : gfx::Color::white(0.12));
    auto label = [&](double size) {
        auto l = ui::View::make<ui::Label>();
        l->setFont(gfx::Font::systemFont(size));
        l->setTextAlignment(gfx::TextAlignment::Center);
        root->addSubview(l);
        return l;
    };
    title_ = label(20);
    subtitle_ = label(15);
    position_ = label(13);
    // The controller owns the buttons and the buttons keep their actions, so a strong capture here
    // would form a cycle that keeps both alive.
    std::weak_ptr<Object> weakSelf = weak_from_this();
    auto button = [&](std::function<void(ExpandedControlsViewController&)> action) {
        auto b = ui::Button::withType(ui::ButtonType::System);
        b->addTarget(this, [weakSelf, action](ui::Control&) {
            if (auto self = std::dynamic_pointer_cast<ExpandedControlsViewController>(weakSelf.lock())) action(*self);
        }, ui::ControlEvent::TouchUpInside);
        root->addSubview(b);
        return b;
    };
    close_ = button([](ExpandedControlsViewController& self) { self.dismissViewControllerAnimated(true); });
    close_->setTitle("Close");
    playPause_ = button([](ExpandedControlsViewController& self) { self.press(MediaButtonType::PlayPauseToggle); });
    // The action captures the slot's index, not its type, and reads types_ when pressed, so
    // setButtonType can change what a button does without a new target.
    for (int i = 0; i < kSlotCount; ++i)
        slots_[i] = button([i](ExpandedControlsViewController& self) { self.press(self.types_[i]); });
    // The view is set before refresh because refresh returns early while no view is loaded.
    setView(root);
    refresh();
}

void ExpandedControlsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto c = client()) {
        c->addListener(std::dynamic_pointer_cast<ExpandedControlsViewController>(sharedFromThis()));
        // The metadata may have arrived before this listener was added, so what is already known
        // is passed on by hand; otherwise image_ would stay empty until the next metadata change.
        if (c->mediaStatus() && c->mediaStatus()->mediaInformation && c->mediaStatus()->mediaInformation->metadata())
            didUpdateMediaMetadata(*c, c->mediaStatus()->mediaInformation->metadata());
    }
    refresh();
}

void ExpandedControlsViewController::viewDidLayoutSubviews() {
    const gfx::Rect b = view()->bounds();
    const double w = b.width();
    close_->setFrame(gfx::Rect(8, 28, 64, 32));
    title_->setFrame(gfx::Rect(16, b.height() * 0.55, w - 32, 26));
    subtitle_->setFrame(gfx::Rect(16, b.height() * 0.55 + 30, w - 32, 20));
    position_->setFrame(gfx::Rect(16, b.height() * 0.55 + 56, w - 32, 18));
    const double y = b.height() - 96;
    const double slotWidth = w / (kSlotCount + 1);
    // Two slots on each side of play/pause.
    for (int i = 0; i < kSlotCount; ++i) {
        // Slots 2 and 3 skip column 2, which play/pause takes. On a view 320 wide each column is
        // 64: the slots start at 0, 64, 192 and 256, and play/pause at 128.
        const int column = i < 2 ? i : i + 1;
        slots_[i]->setFrame(gfx::Rect(column * slotWidth, y, slotWidth, 44));
    }
    playPause_->setFrame(gfx::Rect(2 * slotWidth, y, slotWidth, 44));
}

// Hides a slot of type None and disables every slot while the status has no media item.
void ExpandedControlsViewController::configure(ui::Button& button, MediaButtonType type) {
    auto c = client();
    auto status = c ? c->mediaStatus() : nullptr;
    button.setHidden(type == MediaButtonType::None);
    button.setTitle(std::string(titleFor(type, status && status->isMuted)));
    const bool hasMedia = status && status->mediaInformation;
    const bool live = hasMedia && status->mediaInformation->streamType() == MediaStreamType::Live;
    // One item at a time: there is nothing to skip to.
    bool enabled = hasMedia && type != MediaButtonType::SkipNext && type != MediaButtonType::SkipPrevious;
    // A live stream's duration is the length of its window, so forward is offered only behind the
    // live edge: in a window of 120 seconds it is enabled at 90 and disabled at 120.
    if (type == MediaButtonType::Forward30Seconds && live) enabled = enabled && status->streamPosition < status->mediaInformation->streamDuration();
    button.setEnabled(enabled);
}

void ExpandedControlsViewController::refresh() {
    // Callbacks can come before loadView has run, when the labels and buttons are still null.
    if (!isViewLoaded()) return;
    auto c = client();
    auto status = c ? c->mediaStatus() : nullptr;
    auto info = status ? status->mediaInformation : nullptr;
    auto metadata = info ? info->metadata() : nullptr;
    title_->setText(metadata ? metadata->string(MediaMetadata::kTitleKey).value_or("") : "");
    subtitle_->setText(metadata ? metadata->string(MediaMetadata::kSubtitleKey).value_or("") : "");
    // A non-null info was reached through c, so the last branch can use c without checking it
    // again.
    if (!info) position_->setText("");
    else if (info->streamType() == MediaStreamType::Live) position_->setText("Live");
    else position_->setText(clock(c->approximateStreamPosition()) + " / " + clock(info->streamDuration()));
    const bool playing = status && (status->playerState == MediaPlayerState::Playing ||
                                    status->playerState == MediaPlayerState::Buffering ||
                                    status->playerState == MediaPlayerState::Loading);
    playPause_->setTitle(std::string(playing ? "Pause" : "Play"));
    playPause_->setEnabled(info != nullptr);
    for (int i = 0; i < kSlotCount; ++i) configure(*slots_[i], types_[i]);
}

// Acts on the status as it is when the button is pressed. SkipNext, SkipPrevious and None reach
// the default case and send nothing, in line with configure, which disables the two skip types.
void ExpandedControlsViewController::press(MediaButtonType type) {
    auto c = client();
    if (!c) return;
    auto status = c->mediaStatus();
    switch (type) {
    case MediaButtonType::PlayPauseToggle:
        if (status && status->playerState == MediaPlayerState::Playing) c->pause();
        else c->play();
        break;
    // Stops at the start of the item: from 95 seconds it seeks to 65, from 12 seconds to 0.
    case MediaButtonType::Rewind30Seconds: c->seekToTimeInterval(std::max(0.0, c->approximateStreamPosition() - 30)); break;
    case MediaButtonType::Forward30Seconds: c->seekToTimeInterval(c->approximateStreamPosition() + 30); break;
    case MediaButtonType::MuteToggle: c->setStreamMuted(!(status && status->isMuted)); break;
    case MediaButtonType::Stop: c->stop(); break;
    default: break;
    }
}

void ExpandedControlsViewController::didUpdateMediaStatus(RemoteMediaClient&, const std::shared_ptr<const MediaStatus>&) {
    refresh();
}

void ExpandedControlsViewController::didUpdateMediaMetadata(RemoteMediaClient&,
                                                            const std::shared_ptr<const MediaMetadata>& metadata) {
    // Cleared first so that null metadata or a missing context does not leave the previous item's
    // image in place.
    image_.reset();
    auto context = CastContext::sharedInstance();
    if (context && metadata) {
        const gfx::Rect b = ui::Screen::main()->bounds();
        // The screen's width is given for both sides, which asks for a square image: a screen 390
        // wide gives hints of 390 by 390.
        image_ = context->imageFor(*metadata, ImageHints{ImageHints::ImageType::ExpandedControls, b.width(), b.width()});
    }
    refresh();
}

void ExpandedControlsViewController::didEndSession(SessionManager&, const SessionPtr&, const base::ErrorPtr&) {
    // The session can end while this controller is not presented, and then there is nothing to
    // dismiss.
    if (presentingViewController()) dismissViewControllerAnimated(true);
}

}  // namespace cast
