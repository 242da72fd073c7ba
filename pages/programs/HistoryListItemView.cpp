/*
 * Fills one list row from either a history entry or a downloaded item and runs its buttons. Each
 * set-up drops the other kind of item, so at most one of program_ and offlineProgram_ is held, and
 * the button handlers choose their path by which one it is. Both set-ups end in finishSetup, which
 * starts updateProgress; that reads the player and the stored share and plans its own next run
 * while the item is current. Picture loads, fades and delayed starts hold the row or its views
 * weakly, so a row that goes away meanwhile is simply skipped.
 */
#include "pages/programs/HistoryListItemView.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/MediaElementDO.h"
#include "core/YoxDateFormatter.h"
#include "downloads/DownloadManager.h"
#include "downloads/OfflineMediaObject.h"
#include "pages/programs/LocalizedFormat.h"
#include "pages/programs/OneAction.h"
#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "services/HistoryManager.h"
#include "services/ImageService.h"
#include "services/ProgramDOHistoryEntry.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxRipple.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>
#include <cstdio>

namespace radio {

// The strings are the names by which the interface file connects its views and actions, so a
// string can only change together with that file.
UI_DEFINE_VIEW_CLASS(HistoryListItemView, ParalaxingListItemView,
    cls.connections()
        .outlet("imageView", &HistoryListItemView::imageView_)
        .outlet("darkView", &HistoryListItemView::darkView_)
        .outlet("title", &HistoryListItemView::title_)
        .outlet("subtitle", &HistoryListItemView::subtitle_)
        .outlet("playPause", &HistoryListItemView::playPause_)
        .outlet("arcView", &HistoryListItemView::arcView_)
        .outlet("playbutton", &HistoryListItemView::playbutton_)
        .outlet("fullPanelButton", &HistoryListItemView::fullPanelButton_)
        .outlet("deleteButton", &HistoryListItemView::deleteButton_)
        .outlet("accessoryView", &HistoryListItemView::accessoryView_)
        .outlet("debugLabel", &HistoryListItemView::debugLabel_)
        .action("pressedButton:", &HistoryListItemView::pressedButton)
        .action("toProgramPage:", &HistoryListItemView::toProgramPage);
)

namespace {


// The first flag takes the view itself out of VoiceOver's reach, the second everything inside it;
// both are needed to silence a view with subviews.
void hideFromVoiceOver(ui::View& view) {
    view.setIsAccessibilityElement(false);
    view.setAccessibilityElementsHidden(true);
}

// Keeps origin and height. A right edge left of the view would give a negative width, so it stops
// at zero: an end at 40 for a view starting at 60 gives 0, not -20.
void setWidth(ui::View& view, double width) {
    auto f = view.frame();
    view.setFrame({f.x(), f.y(), std::max(0.0, width), f.height()});
}

}  // namespace

std::shared_ptr<HistoryListItemView> HistoryListItemView::viewWithProgram(
    const std::shared_ptr<ProgramDOHistoryEntry>& entry) {
    return viewWithChannel(entry);
}

std::shared_ptr<HistoryListItemView> HistoryListItemView::viewWithChannel(
    const std::shared_ptr<ProgramDOHistoryEntry>& entry) {
    auto row = ComponentView::view<HistoryListItemView>();
    // A null entry makes the set-up return at once, so the caller then gets a row that was never
    // filled.
    row->setupWithData(entry);
    row->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin);
    return row;
}

HistoryListItemView::~HistoryListItemView() {
    pictureSubscription_.dispose();
    updateProgressTimer_.invalidate();
}

// Needs the row to be owned by a shared_ptr already, so it can't be called from a constructor or
// the destructor.
std::weak_ptr<HistoryListItemView> HistoryListItemView::weakSelf() {
    return std::static_pointer_cast<HistoryListItemView>(sharedFromThis());
}

void HistoryListItemView::viewDidLoad() {
    ParalaxingListItemView::viewDidLoad();
    setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    // The picture starts above its place by the parallax offset, with its size unchanged, which
    // leaves room for it to slide as the list scrolls.
    if (auto picture = imageView()) {
        auto f = picture->frame();
        picture->setFrame({f.x(), -getParallaxOffset(), f.width(), f.height()});
    }
    if (auto label = debugLabel()) label->setHidden(true);
}

// ---- Set-up

void HistoryListItemView::setupWithData(const std::shared_ptr<base::Object>& record) {
    // A null record or one of another type leaves the row exactly as it was, including the item it
    // showed before.
    auto entry = std::dynamic_pointer_cast<ProgramDOHistoryEntry>(record);
    if (!entry) return;
    offlineProgram_.reset();
    // The row may have shown a download before. Its delete button is hidden and also loses its
    // action, which would otherwise still hold that download's id.
    if (auto button = deleteButton()) {
        button->setHidden(true);
        OneAction::clear(*button);
    }
    if (auto accessory = accessoryView()) accessory->setHidden(false);
    program_ = entry;
    currentProgramId_ = entry->programId().value_or("");
    const std::string titleText = entry->title().value_or("");
    const std::string subtitleText = entry->subtitle().value_or("");
    if (auto label = title()) label->setText(titleText);
    if (auto label = subtitle()) label->setText(subtitleText);
    createBackgroundImage(entry->imageUrl());

    const std::string spokenDate = YoxDateFormatter::addMonthNameToDate(subtitleText).value_or("");
    if (auto label = subtitle()) label->setAccessibilityLabel(spokenDate);
    auto accessory = accessoryView();
    // The texts stop at the accessory view while the whole-row button runs on to the row's edge.
    // With the accessory at x 290 in a row 320 wide, a title starting at 100 gets a width of 190
    // and a button starting at 0 gets 320.
    layoutTexts(accessory ? accessory->frame().x() : frame().width(), frame().width());
    // finishSetup takes both labels away from VoiceOver, so this one string, title and date on two
    // lines, has to carry what they say; the controller copies it to the cell.
    accessibilityStringOverride_ = YoxAppearanceHelper::expandAcronyms(titleText) + "\n" + spokenDate;
    // Comes last because it reads the title back from its label and asks the player about
    // currentProgramId_.
    finishSetup();
}

void HistoryListItemView::setupWithOfflineData(const std::shared_ptr<OfflineMediaObject>& item) {
    if (!item) return;
    // With program_ empty, the play and series page handlers take the download path.
    program_.reset();
    offlineProgram_ = item;
    currentProgramId_ = item->id().value_or("");
    if (auto accessory = accessoryView()) accessory->setHidden(true);
    const auto& element = item->mediaElement();
    const std::string titleText = element ? element->title().value_or("") : std::string();
    if (auto label = title()) label->setText(titleText);

    // The cover on disk, if any: no placeholder, no request.
    pictureSubscription_.dispose();
    // An online picture that failed to load may have left this view faded out at alpha 0, so the
    // alpha is put back along with clearing the image.
    if (auto picture = imageView()) {
        picture->setImage(nullptr);
        picture->setAlpha(1);
    }
    const std::string coverPath = item->fullImagePath().value_or("");
    if (!coverPath.empty())
        if (auto cover = gfx::Image::contentsOfFile(coverPath).image) animateInImage(cover);

    if (auto button = deleteButton()) {
        button->setHidden(false);
        // Only the item shown now is ever deleted from this row.
        const std::string id = currentProgramId_;
        const std::string listedTitle = item->titleString();
        // The action holds copies of the two strings and neither the row nor the item, so setting
        // the row up again can't change what a running deletion works on.
        OneAction::set(*button, [id, listedTitle](ui::Control&) {
            DownloadManager::shared()->deleteItemWithId(id, listedTitle, [id] {
                CommonTracker::shared()->trackEventWithCategory(TrackerCategories::MY_CONTENT(),
                                                                TrackerActions::DELETE_DOWNLOAD(), id);
            });
        });
        button->setAccessibilityLabel(
            LocalizedFormat::text("historylistitem.deletebutton.accessibility", {titleText}));
    }
    // Here texts and whole-row button end at the same place, so the button doesn't lie over the
    // delete button. With that one at x 270, a title starting at 100 becomes 170 wide.
    auto button = deleteButton();
    const double textsEnd = button ? button->frame().x() : frame().width();
    layoutTexts(textsEnd, textsEnd);

    const std::string episode = element ? element->episodeNumberOrDate().value_or("") : std::string();
    if (auto label = subtitle()) {
        label->setText(episode);
        label->setAccessibilityLabel(episode);
    }
    accessibilityStringOverride_ = YoxAppearanceHelper::expandAcronyms(titleText) + "\n" + episode;
    finishSetup();
}

// Both labels get the width measured from the title's left edge, so they end together as long as
// they start at the same x. Without a title label the second line keeps its width too.
void HistoryListItemView::layoutTexts(double right, double panelRight) {
    if (auto titleLabel = title()) {
        const double left = titleLabel->frame().x();
        setWidth(*titleLabel, right - left);
        if (auto label = subtitle()) setWidth(*label, right - left);
    }
    // A tap beside the play button opens the item, up to the delete button
    // where the row has one.
    if (auto button = fullPanelButton()) setWidth(*button, panelRight - button->frame().x());
}

// Expects the title label to be filled, since the play button's spoken name is built from its
// text. The play button keeps its own spoken name, while the labels and the whole-row button are
// silenced.
void HistoryListItemView::finishSetup() {
    const std::string titleText = title() ? title()->text() : std::string();
    if (auto button = playbutton())
        button->setAccessibilityLabel(
            LocalizedFormat::text("historylistitem.playbutton.accessibility", {titleText}));
    for (const auto& label : {title(), subtitle()})
        if (label) hideFromVoiceOver(*label);
    if (auto button = fullPanelButton()) {
        button->setAccessibilityLabel(std::string());
        hideFromVoiceOver(*button);
    }
    if (auto label = debugLabel()) {
        label->setAccessibilityLabel(std::string());
        hideFromVoiceOver(*label);
    }
    for (const auto& label : {title(), subtitle()})
        if (label) label->setAccessibilityLabel(std::string());
    playerContainer_ = PlayerContainer::shared();
    playerInterface_ = PlayerInterface::shared();
    updateProgress();
}

// ---- The picture

void HistoryListItemView::createBackgroundImage(const std::optional<std::string>& url) {
    // Dropping the old subscription first keeps a slow picture for the previous item from landing
    // on this one. Without an address the placeholder stays.
    pictureSubscription_.dispose();
    auto picture = imageView();
    if (!picture) return;
    picture->setImage(gfx::Image::named(kPlaceholderImage));
    picture->setAlpha(1);
    if (!url || url->empty()) return;
    auto weak = weakSelf();
    // The subscription is kept in a member so that the next set-up, reuse or the destructor can
    // end it. A null image is ignored and leaves the placeholder; an error fades the view out.
    pictureSubscription_ = ImageService::shared()->downloadImageSignalWithUrlString(*url).subscribeNext(
        [weak](const gfx::ImagePtr& image) {
            if (auto self = weak.lock(); self && image) self->animateInImage(image);
        },
        [weak](const base::ErrorPtr&) {
            if (auto self = weak.lock()) self->animateOutImageView();
        });
}

void HistoryListItemView::animateInImage(const gfx::ImagePtr& image) {
    auto picture = imageView();
    if (!picture) return;
    std::weak_ptr<ui::ImageView> weakPicture = picture;
    // The cross-dissolve changes the image and the second animation brings alpha back to 1, which
    // matters if the view was faded out.
    ui::View::transition(picture.get(), kImageFade, ui::AnimationOptions::TransitionCrossDissolve,
                         [weakPicture, image] {
                             if (auto p = weakPicture.lock()) p->setImage(image);
                         });
    ui::View::animate(kImageFade, [weakPicture] {
        if (auto p = weakPicture.lock()) p->setAlpha(1);
    });
}

void HistoryListItemView::animateOutImageView() {
    std::weak_ptr<ui::ImageView> weakPicture = imageView();
    ui::View::animate(kImageFade, [weakPicture] {
        if (auto p = weakPicture.lock()) p->setAlpha(0);
    });
}

// ---- Progress

void HistoryListItemView::updateProgress() {
    // Set-up and the timer both lead here, so a run still pending is cancelled first; otherwise
    // each call would add another chain of refreshes.
    updateProgressTimer_.invalidate();
    // The fallbacks serve a call made before finishSetup has stored the shared players.
    const auto& container = playerContainer_ ? playerContainer_ : PlayerContainer::shared();
    const auto& player = playerInterface_ ? playerInterface_ : PlayerInterface::shared();
    if (auto icon = playPause())
        icon->setImage(player->getPlayPauseForPlayer(nullptr, false, container->isPlayingProgramId(currentProgramId_), true));
    // Once the item isn't current the polling ends. A later set-up starts it again, as happens
    // when the controller reloads the table after a play or pause.
    if (player->isPlayingProgramId(currentProgramId_))
        updateProgressTimer_.rearm(sharedFromThis(), &HistoryListItemView::updateProgress, kProgressPeriod);
    const float share = HistoryManager::percentPlayedForProgramId(currentProgramId_);
    if (auto veil = darkView()) {
        // The share is on a scale of percent: 99.5 darkens the row, exactly 99.0 does not.
        if (share > kFinishedShare) {
            // 0.4 lies between the two resting values of 0.3 and 0.6, so the fade starts from the
            // light state only and isn't started anew on each refresh of a finished row.
            if (veil->alpha() < 0.4) {
                std::weak_ptr<ui::View> weakVeil = veil;
                ui::View::animate(kDarkViewFade, [weakVeil] {
                    if (auto v = weakVeil.lock()) v->setAlpha(kFinishedDarkAlpha);
                });
            }
        } else {
            // A fade begun for a finished item could still be running, so it is removed before the
            // lighter value is set.
            veil->layer()->removeAllAnimations();
            veil->setAlpha(kDarkAlpha);
        }
    }
    if (auto arc = arcView()) arc->setImage(ArcImageFactory::arcWithProgress(share));
    if (auto label = debugLabel()) {
        char text[48];
        std::snprintf(text, sizeof text, "%.2f percent", double(share));
        label->setText(text);
    }
}

// ---- Play, open, reuse

void HistoryListItemView::pressedButton(ui::Control&) {
    if (program_)
        handlePlayButtonRegularItem();
    else
        handlePlayButtonOfflineItem();
}

void HistoryListItemView::handlePlayButtonRegularItem() {
    if (!program_) return;
    const auto& container = PlayerContainer::shared();
    const auto& player = PlayerInterface::shared();
    // What the tap was for, whatever the row shows half a second later.
    const std::string id = program_->programId().value_or("");
    const std::string titleText = title() ? title()->text() : std::string();
    // Only an item that is both current and playing gets paused. A current but paused one goes on
    // below and is started again from its stored position.
    if (container->isPlayingProgramId(id) && player->isPlaying()) {
        player->pause();
        return;
    }
    if (player->isConnectedToCastDevice()) ChromecastPlayer::shared()->setIsSwitchingCastTargets(true);
    RootViewController::shared()->prepareForFullScreenWithChannelId(std::string());
    // The ripple is one shared view, so inserting it here takes it away from the row that showed
    // it last. It goes below the icon, which stays visible.
    const auto& ripple = YoxRipple::shared();
    ripple->startWithRadius(kRippleRadius);
    if (auto arc = arcView()) ripple->setCenter(arc->center());
    if (contentView_) contentView_->insertSubviewBelow(ripple, playPause().get());
    auto weak = weakSelf();
    // The start is dropped if the row is gone when the 0.5 s are over.
    base::RunLoop::main().after(kPlayDelay, std::weak_ptr<const void>(weak), [weak, id, titleText] {
        if (auto self = weak.lock()) self->play(id, titleText);
    });
}

void HistoryListItemView::play(const std::string& programId, const std::string& titleText) {
    const float offset = HistoryManager::playedDurationForProgramId(programId);
    char number[32];
    // Rounds for the log only: an offset of 754.6 is logged as 755, while the player gets the
    // unrounded value.
    std::snprintf(number, sizeof number, "%.0f", double(offset));
    base::SystemConsole::log("Offset required for " + titleText + " (" + programId + ") : " + number);
    PlayerContainer::shared()->playProgramById(programId, offset, true);
}

void HistoryListItemView::handlePlayButtonOfflineItem() {
    // The local copy goes into the delayed start below, so the tapped item stays alive and is the
    // one played even if the row is set up for another in between.
    auto item = offlineProgram_;
    if (!item) return;
    const auto& element = item->mediaElement();
    // The playing check uses the media element's id, whereas currentProgramId_ comes from the
    // item's own id.
    const auto id = element ? element->elementId() : std::nullopt;
    if (PlayerContainer::shared()->isPlayingProgramId(id) && PlayerInterface::shared()->isPlaying()) {
        PlayerInterface::shared()->pause();
        return;
    }
    RootViewController::shared()->prepareForFullScreenWithChannelId(std::string());
    auto weak = weakSelf();
    base::RunLoop::main().after(kPlayDelay, std::weak_ptr<const void>(weak), [weak, item] {
        if (weak.lock()) PlayerContainer::shared()->playDownloadedProgram(item);
    });
}

void HistoryListItemView::toProgramPage(ui::Control&) {
    std::shared_ptr<SeriesPageViewController> page;
    if (program_) {
        const std::string seriesId = program_->seriesId().value_or("");
        // An entry without a series has no page to open.
        if (!seriesId.empty()) page = SeriesPageViewController::initWithSeriesId(seriesId);
    } else if (offlineProgram_) {
        page = offlineProgram_->controllerForSeriesPage();
    }
    // Reached without a page when the row has no item, the entry has no series, or the download
    // yields no controller; the tap then does nothing.
    if (!page) return;
    if (const auto& nav = RootViewController::shared()->navigationController()) nav->pushViewController(page, true);
}

void HistoryListItemView::prepareForReuse() {
    if (auto button = deleteButton()) OneAction::clear(*button);
    // The load is ended before the image is cleared, so that it can't fill the emptied view again.
    // The current id and the progress timer stay until the next set-up replaces them.
    pictureSubscription_.dispose();
    if (auto picture = imageView()) {
        picture->layer()->removeAllAnimations();
        picture->setImage(nullptr);
    }
    program_.reset();
    offlineProgram_.reset();
}

}  // namespace radio
