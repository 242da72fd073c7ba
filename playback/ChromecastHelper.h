#pragma once

#include "cast/ImagePicker.h"
#include "cast/MediaInformation.h"
#include "cast/MediaStatus.h"
#include "cast/RemoteMediaClient.h"
#include "cast/SessionManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cast {
class CastButton;
}

namespace radio {

// The cast sender of the tablet shell: the web site's player plays on the
// device, and this sender loads what the shell asks for onto the receiver,
// seeks it there, records the session events, shows the package's expanded
// controls whenever the receiver starts playing and picks the image its
// views show.
class ChromecastHelper : public cast::SessionManagerListener,
                         public cast::RemoteMediaClientListener,
                         public cast::ImagePicker,
                         public std::enable_shared_from_this<ChromecastHelper> {
public:
    // The tablet's receiver applications, fixed per edition.
    static constexpr const char* kYoxReceiverApplicationID = "3C8E5D17";
    static constexpr const char* kKaloReceiverApplicationID = "A41F0B96";

    // Seconds on the receiver and the content id of its media (none when it
    // holds none).
    using DisconnectCallback = std::function<void(double position, const std::optional<std::string>& contentID)>;

    static const std::shared_ptr<ChromecastHelper>& shared();

    // Once, at launch.
    void setupChromecast();
    static std::shared_ptr<cast::CastButton> createChromecastButton();
    static bool isCurrentlyCasting();

    std::shared_ptr<const cast::MediaInformation> mediaInformationForChannelWithChannel(const std::string& mediaId,
                                                                                        bool live) const;
    // Loads the item with autoplay, at the position when one is given.
    void castElementWithId(const std::string& mediaId, std::optional<double> position, bool isLive);
    // Seeks only in the item the receiver holds.
    void seekInCurrentlyCastingWithId(const std::string& mediaId, double position);

    // Called as a session is about to end; none at start.
    const DisconnectCallback& onChromeCastDisconnect() const { return onChromeCastDisconnect_; }
    void setOnChromeCastDisconnect(DisconnectCallback callback) { onChromeCastDisconnect_ = std::move(callback); }
    // The receiver's player state at the last status; none at start and after each load.
    std::optional<cast::MediaPlayerState> lastPlayerState() const { return lastPlayerState_; }

    void didStartSession(cast::SessionManager& manager, const SessionPtr& session) override;
    void didResumeCastSession(cast::SessionManager& manager, const SessionPtr& session) override;
    void didFailToStartCastSession(cast::SessionManager& manager, const SessionPtr& session,
                                   const base::Error& error) override;
    void didFailToStartSession(cast::SessionManager& manager, const SessionPtr& session,
                               const base::Error& error) override;
    void willEndSession(cast::SessionManager& manager, const SessionPtr& session) override;
    void didEndSession(cast::SessionManager& manager, const SessionPtr& session, const base::ErrorPtr& error) override;

    void didUpdateMediaStatus(cast::RemoteMediaClient& client,
                              const std::shared_ptr<const cast::MediaStatus>& status) override;

    std::optional<cast::MediaImage> getImageWithHints(const cast::ImageHints& hints,
                                                      const cast::MediaMetadata& metadata) override;

private:
    void trackConnectEvent(const std::string& label);
    void listenToCurrentSession(cast::SessionManager& manager);

    DisconnectCallback onChromeCastDisconnect_;
    std::optional<cast::MediaPlayerState> lastPlayerState_;
};

}  // namespace radio
