#pragma once

#include "pages/programs/RefreshTimer.h"
#include "uikit/ParalaxingListItemView.h"

#include "gfx/Image.h"
#include "rx/Disposable.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace ui

namespace radio {

class OfflineMediaObject;
class PlayerContainer;
class PlayerInterface;
class ProgramDOHistoryEntry;

// One row of the history list: a programme heard before (an online row) or
// a downloaded item (a download row). Its picture lies under a darkening
// layer, with the title and a second line, a play or pause icon over an arc
// of the share already heard and, on download rows, a delete button. It
// plays or pauses its item, opens the item's series page and deletes a
// download. While its item is the current one it reads its state again
// every 2.0 s.
class HistoryListItemView : public ParalaxingListItemView {
    UI_VIEW_CLASS(HistoryListItemView)
public:
    static constexpr double kProgressPeriod = 2.0;
    static constexpr double kPlayDelay = 0.5;
    static constexpr float kRippleRadius = 50;
    static constexpr double kImageFade = 0.1;
    static constexpr double kDarkViewFade = 0.2;
    static constexpr double kDarkAlpha = 0.3;
    static constexpr double kFinishedDarkAlpha = 0.6;
    static constexpr float kFinishedShare = 99.0f;
    static constexpr const char* kPlaceholderImage = "gfx_dark_backdrop_.png";

    // A row for the entry, fixed in width when its parent resizes.
    static std::shared_ptr<HistoryListItemView> viewWithProgram(const std::shared_ptr<ProgramDOHistoryEntry>& entry);
    static std::shared_ptr<HistoryListItemView> viewWithChannel(const std::shared_ptr<ProgramDOHistoryEntry>& entry);
    ~HistoryListItemView() override;

    // An online row for a history entry (ProgramDOHistoryEntry).
    void setupWithData(const std::shared_ptr<base::Object>& record) override;
    // A download row.
    void setupWithOfflineData(const std::shared_ptr<OfflineMediaObject>& item);
    // The play or pause icon, the darkening layer and the arc, from the
    // player and the stored share; plans the next read while the item is
    // the current one.
    void updateProgress();

    // The play button: pauses the row's item while it plays, else starts it.
    void pressedButton(ui::Control& sender);
    void handlePlayButtonRegularItem();
    void handlePlayButtonOfflineItem();
    // Starts the programme the play button was tapped for, from where the
    // listener left it.
    void play(const std::string& programId, const std::string& title);
    // The whole-row button: the item's series page, when it has one.
    void toProgramPage(ui::Control& sender);

    // The online row's picture: the placeholder, then the picture at the
    // address faded in (on failure the view fades out).
    void createBackgroundImage(const std::optional<std::string>& url);
    void animateInImage(const gfx::ImagePtr& image);
    void animateOutImageView();

    // Before the cell shows another item: no delete action, no picture (nor
    // one still loading), no item.
    void prepareForReuse();
    void viewDidLoad() override;

    const std::shared_ptr<ProgramDOHistoryEntry>& program() const { return program_; }
    const std::shared_ptr<OfflineMediaObject>& offlineProgram() const { return offlineProgram_; }
    const std::string& currentProgramId() const { return currentProgramId_; }
    // What the list gives VoiceOver for the row's cell.
    const std::string& accessibilityStringOverride() const { return accessibilityStringOverride_; }
    bool hasPendingProgressTimer() const { return updateProgressTimer_.isPending(); }
    const std::shared_ptr<PlayerContainer>& playerContainer() const { return playerContainer_; }
    const std::shared_ptr<PlayerInterface>& playerInterface() const { return playerInterface_; }

    std::shared_ptr<ui::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<ui::View> darkView() const { return darkView_.lock(); }
    std::shared_ptr<ui::Label> title() const { return title_.lock(); }
    std::shared_ptr<ui::Label> subtitle() const { return subtitle_.lock(); }
    std::shared_ptr<ui::ImageView> playPause() const { return playPause_.lock(); }
    std::shared_ptr<ui::ImageView> arcView() const { return arcView_.lock(); }
    std::shared_ptr<ui::Button> playbutton() const { return playbutton_.lock(); }
    std::shared_ptr<ui::Button> fullPanelButton() const { return fullPanelButton_.lock(); }
    std::shared_ptr<ui::Button> deleteButton() const { return deleteButton_.lock(); }
    std::shared_ptr<ui::ImageView> accessoryView() const { return accessoryView_.lock(); }
    std::shared_ptr<ui::Label> debugLabel() const { return debugLabel_.lock(); }

private:
    std::weak_ptr<HistoryListItemView> weakSelf();
    // Steps both set-ups end with.
    void finishSetup();
    // The labels reach `right`, the whole-row button `panelRight`.
    void layoutTexts(double right, double panelRight);

    std::shared_ptr<ProgramDOHistoryEntry> program_;
    std::shared_ptr<OfflineMediaObject> offlineProgram_;
    std::string currentProgramId_;
    RefreshTimer updateProgressTimer_;
    std::shared_ptr<PlayerContainer> playerContainer_;
    std::shared_ptr<PlayerInterface> playerInterface_;
    std::string accessibilityStringOverride_;
    rx::Disposable pictureSubscription_;

    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::View> darkView_;
    std::weak_ptr<ui::Label> title_;
    std::weak_ptr<ui::Label> subtitle_;
    std::weak_ptr<ui::ImageView> playPause_;
    std::weak_ptr<ui::ImageView> arcView_;
    std::weak_ptr<ui::Button> playbutton_;
    std::weak_ptr<ui::Button> fullPanelButton_;
    std::weak_ptr<ui::Button> deleteButton_;
    std::weak_ptr<ui::ImageView> accessoryView_;
    std::weak_ptr<ui::Label> debugLabel_;
};

}  // namespace radio
