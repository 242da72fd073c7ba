#pragma once

#include "cast/ImagePicker.h"
#include "cast/RemoteMediaClient.h"
#include "cast/SessionManager.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

#include <array>
#include <memory>
#include <optional>

namespace cast {

// The kinds of button the media controls can hold in a slot.
enum class MediaButtonType {
    None = 0,
    PlayPauseToggle = 1,
    SkipNext = 2,
    SkipPrevious = 3,
    Rewind30Seconds = 4,
    Forward30Seconds = 5,
    MuteToggle = 6,
    Stop = 7,
};

// The package's full-screen controls of the item the receiver plays: its
// title and subtitle, its position, play/pause in the middle and four slots
// of buttons around it. Closes itself when the session ends.
class ExpandedControlsViewController : public ui::ViewController,
                                       public RemoteMediaClientListener,
                                       public SessionManagerListener {
    UI_CONTROLLER_CLASS(ExpandedControlsViewController)
public:
    static constexpr int kSlotCount = 4;

    void setButtonType(MediaButtonType type, int slot);
    MediaButtonType buttonType(int slot) const;
    // The image shown for the item, as the context's picker chose it.
    const std::optional<MediaImage>& shownImage() const { return image_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void didUpdateMediaStatus(RemoteMediaClient& client, const std::shared_ptr<const MediaStatus>& status) override;
    void didUpdateMediaMetadata(RemoteMediaClient& client,
                                const std::shared_ptr<const MediaMetadata>& metadata) override;
    void didEndSession(SessionManager& manager, const SessionPtr& session, const base::ErrorPtr& error) override;

private:
    std::shared_ptr<RemoteMediaClient> client() const;
    void refresh();
    void press(MediaButtonType type);
    void configure(ui::Button& button, MediaButtonType type);

    std::array<MediaButtonType, kSlotCount> types_{};
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> subtitle_;
    std::shared_ptr<ui::Label> position_;
    std::shared_ptr<ui::Button> playPause_;
    std::shared_ptr<ui::Button> close_;
    std::array<std::shared_ptr<ui::Button>, kSlotCount> slots_;
    std::optional<MediaImage> image_;
};

}  // namespace cast
