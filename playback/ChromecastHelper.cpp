/*
 * Sets up the cast context and then works through it in two directions. Commands look up the
 * current session's media client at the time of the call and reach no receiver when there is none;
 * session and media callbacks come back to this object. A started or resumed session is where it
 * begins to listen for media status, and those updates decide when the expanded controls appear.
 * setupChromecast has to run first, since it installs the context and registers this object as
 * session listener and image picker.
 */
#include "playback/ChromecastHelper.h"

#include "core/RuntimeSettings.h"
#include "playback/CommonTracker.h"
#include "playback/TrackerActions.h"
#include "shell/RootViewController.h"
#include "uikit/YxColors.h"

#include "base/Shared.h"
#include "cast/CastButton.h"
#include "cast/CastContext.h"
#include "cast/CastStyle.h"
#include "cast/ExpandedControlsViewController.h"
#include "ui/View.h"

namespace radio {

const std::shared_ptr<ChromecastHelper>& ChromecastHelper::shared() {
    static base::SharedSlot<ChromecastHelper> slot;
    return slot.get();
}

void ChromecastHelper::setupChromecast() {
    cast::CastOptions options;
    options.receiverApplicationID = RuntimeSettings::isKalo() ? kKaloReceiverApplicationID : kYoxReceiverApplicationID;
    options.physicalVolumeButtonsWillControlDeviceVolume = true;
    // The options are installed before the instance is fetched, since the context configured below
    // is the one they set up.
    cast::CastContext::setSharedInstanceWithOptions(options);
    auto context = cast::CastContext::sharedInstance();

    context->setUseDefaultExpandedMediaControls(true);
    // shared_from_this needs an object already owned by a shared_ptr, as the one from shared() is;
    // this could not run in the constructor.
    context->setImagePicker(shared_from_this());
    context->sessionManager()->addListener(shared_from_this());

    auto& controls = context->defaultExpandedMediaControlsViewController();
    // The second argument is the button's position: the first place stays empty, and rewind,
    // forward and mute take 1 to 3.
    controls->setButtonType(cast::MediaButtonType::None, 0);
    controls->setButtonType(cast::MediaButtonType::Rewind30Seconds, 1);
    controls->setButtonType(cast::MediaButtonType::Forward30Seconds, 2);
    controls->setButtonType(cast::MediaButtonType::MuteToggle, 3);

    auto style = cast::CastStyle::sharedInstance();
    style->setDeviceChooserBackgroundColor(YxColors::yx_pampasColor());
    style->setIntroductionOverlayBackgroundColor(gfx::Color::white(0.0, 0.9));
    // Comes after the colours, as the style's changes take effect when it is applied.
    style->apply();
}

std::shared_ptr<cast::CastButton> ChromecastHelper::createChromecastButton() {
    auto button = ui::View::make<cast::CastButton>(gfx::Rect(0, 0, 40, 40));
    button->setTintColor(gfx::Color::whiteColor());
    button->setAccessibilityLabel("chromecast");
    return button;
}

bool ChromecastHelper::isCurrentlyCasting() {
    auto context = cast::CastContext::sharedInstance();
    // A session that is still connecting answers false, and so does a missing context.
    return context && context->castState() == cast::CastState::Connected;
}

std::shared_ptr<const cast::MediaInformation> ChromecastHelper::mediaInformationForChannelWithChannel(
    const std::string& mediaId, bool live) const {
    // No image is added, so getImageWithHints returns none for metadata built here.
    auto metadata = std::make_shared<cast::MediaMetadata>(1);
    metadata->setString(cast::MediaMetadata::kTitleKey, "Yox");
    metadata->setString(cast::MediaMetadata::kSubtitleKey, "Radio");
    return std::make_shared<const cast::MediaInformation>(
        mediaId, live ? cast::MediaStreamType::Live : cast::MediaStreamType::Buffered, "application/x-mpegurl",
        metadata, static_cast<double>(RuntimeSettings::defaultLiveBufferDuration()));
}

// The lookup stops at the first missing link, be it context, session or client. The remembered
// player state is cleared even when nothing could be loaded.
void ChromecastHelper::castElementWithId(const std::string& mediaId, std::optional<double> position, bool isLive) {
    auto context = cast::CastContext::sharedInstance();
    auto session = context ? context->sessionManager()->currentSession() : nullptr;
    auto client = session ? session->remoteMediaClient() : nullptr;
    if (client) {
        auto media = mediaInformationForChannelWithChannel(mediaId, isLive);
        // A given position of 0 is passed on explicitly; only an absent one leaves the start to
        // the client.
        if (position) client->loadMedia(media, true, *position);
        else client->loadMedia(media, true);
    }
    // The next playing state shows the expanded controls again.
    lastPlayerState_.reset();
}

void ChromecastHelper::seekInCurrentlyCastingWithId(const std::string& mediaId, double position) {
    auto context = cast::CastContext::sharedInstance();
    auto session = context ? context->sessionManager()->currentSession() : nullptr;
    auto client = session ? session->remoteMediaClient() : nullptr;
    auto status = client ? client->mediaStatus() : nullptr;
    auto media = status ? status->mediaInformation : nullptr;
    // Comparing the ids keeps a seek meant for one item from moving another. Media without an id
    // counts as the empty text, so a non-empty mediaId does not match it.
    if (!media || media->contentID().value_or("") != mediaId) return;
    client->seekToTimeInterval(position);
}

// The visible screen's name serves as the category, so the same cast event is recorded separately
// for each screen it happens on; the label tells the outcome.
void ChromecastHelper::trackConnectEvent(const std::string& label) {
    CommonTracker::shared()->trackEventWithCategory(RootViewController::shared()->nameOfVisibleViewcontroller(),
                                                    TrackerActions::CHROMECAST_CONNECT(), label);
}

// The listener is attached to one session's client, so it has to be attached again for the next
// session.
void ChromecastHelper::listenToCurrentSession(cast::SessionManager& manager) {
    auto session = manager.currentSession();
    if (session && session->remoteMediaClient()) session->remoteMediaClient()->addListener(shared_from_this());
}

void ChromecastHelper::didStartSession(cast::SessionManager& manager, const SessionPtr&) {
    trackConnectEvent(TrackerActions::CHROMECAST_ACTION_CONNECTED());
    listenToCurrentSession(manager);
}

// A resumed session records no connect event, but it still needs the listener, or its status
// updates would not arrive here.
void ChromecastHelper::didResumeCastSession(cast::SessionManager& manager, const SessionPtr&) {
    listenToCurrentSession(manager);
}

void ChromecastHelper::didFailToStartCastSession(cast::SessionManager&, const SessionPtr&, const base::Error&) {
    trackConnectEvent(TrackerActions::CHROMECAST_ACTION_START_CAST_FAILED());
}

void ChromecastHelper::didFailToStartSession(cast::SessionManager&, const SessionPtr&, const base::Error&) {
    trackConnectEvent(TrackerActions::CHROMECAST_ACTION_START_SESSION_FAILED());
}

// Position and content id are read while the session's client can still be asked, before
// didEndSession. Without a callback or a client nothing is reported; a client holding no media
// reports its position with an absent id.
void ChromecastHelper::willEndSession(cast::SessionManager&, const SessionPtr& session) {
    auto client = session ? session->remoteMediaClient() : nullptr;
    if (!onChromeCastDisconnect_ || !client) return;
    auto status = client->mediaStatus();
    std::optional<std::string> contentID;
    if (status && status->mediaInformation) contentID = status->mediaInformation->contentID();
    onChromeCastDisconnect_(client->approximateStreamPosition(), contentID);
}

void ChromecastHelper::didEndSession(cast::SessionManager&, const SessionPtr&, const base::ErrorPtr& error) {
    trackConnectEvent(error ? TrackerActions::CHROMECAST_ACTION_DISCONNECTED_ERROR()
                            : TrackerActions::CHROMECAST_ACTION_DISCONNECTED());
}

void ChromecastHelper::didUpdateMediaStatus(cast::RemoteMediaClient&,
                                            const std::shared_ptr<const cast::MediaStatus>& status) {
    const auto state = status ? status->playerState : cast::MediaPlayerState::Unknown;
    // Only a change into Playing presents the controls: for Playing, Playing, Paused, Playing that
    // is the first and the last status. An empty lastPlayerState_ compares unequal to Playing, so
    // the first playing status after a load counts as a change.
    if (state == cast::MediaPlayerState::Playing && lastPlayerState_ != cast::MediaPlayerState::Playing) {
        if (auto context = cast::CastContext::sharedInstance()) context->presentDefaultExpandedMediaControls();
    }
    // Stored for every status, a missing one as Unknown, so playback that follows it presents the
    // controls again.
    lastPlayerState_ = state;
}

std::optional<cast::MediaImage> ChromecastHelper::getImageWithHints(const cast::ImageHints&,
                                                                    const cast::MediaMetadata& metadata) {
    // The check has to come first, as back() on an empty list is undefined. Otherwise the last
    // image is taken whatever the hints say: of three, the third.
    if (metadata.images().empty()) return std::nullopt;
    return metadata.images().back();
}

}  // namespace radio
