/*
 * Fills a programme card from a ProgramDO and turns its taps into playing, pausing or opening the
 * series page. setupWithData stores the programme first, since the later steps and taps read it,
 * and finishes with updateProgress, which sets the icon, the veil and the arc. While the programme
 * plays, updateProgress arms the base class's timer for the next read; otherwise the chain ends
 * until someone calls it again. A tap on the play button goes to play(ui::Control&), which pauses
 * at once or hands over to startDelayedPlay, and that later calls the play() without arguments.
 */
#include "pages/live/ProgramListItemView.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/IllustrationDO.h"
#include "core/ProgramDO.h"
#include "core/WebImageDO.h"
#include "core/YoxDateFormatter.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "services/HistoryManager.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/YoxAppearanceHelper.h"

#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace radio {

// The cast picks the overload that takes the sender; play is also the name of the delayed start,
// so the bare member pointer would be ambiguous.
UI_DEFINE_VIEW_CLASS(ProgramListItemView, ProgramCardItemView,
    cls.connections()
        .outlet("duration", &ProgramListItemView::duration_)
        .outlet("favourite", &ProgramListItemView::favourite_)
        .action("play:", static_cast<void (ProgramListItemView::*)(ui::Control&)>(&ProgramListItemView::play))
        .action("press:", &ProgramListItemView::press);
)

std::shared_ptr<ProgramListItemView> ProgramListItemView::viewWithProgram(const std::shared_ptr<ProgramDO>& program) {
    auto item = ComponentView::view<ProgramListItemView>();
    item->setupWithData(program);
    item->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin);
    return item;
}

// A missing programme and a programme without an id both give the empty string.
std::string ProgramListItemView::programId() const { return program_ ? program_->programId().value_or("") : ""; }

void ProgramListItemView::setupWithData(const std::shared_ptr<base::Object>& record) {
    // A null record or one of another type leaves the card as it was, with its former programme.
    auto program = std::dynamic_pointer_cast<ProgramDO>(record);
    if (!program) return;
    program_ = program;
    const auto& bundle = base::Bundle::main();
    if (auto l = title()) l->setText(std::string());

    const std::string date = program->programUrlMetadata().value_or("");
    const std::string longDate = YoxDateFormatter::dayAndDateWithMonthName(date).value_or("");
    if (auto l = playBtnTitle()) l->setText(program->seriesTitle().value_or(""));
    if (auto l = playBtnSubtitle()) {
        l->setText(YoxDateFormatter::dayAndDate(date).value_or(""));
        l->setAccessibilityLabel(longDate);
    }
    if (auto l = duration()) l->setText(program->duration().value_or(""));

    auto illustration = program->image();
    auto sized = illustration ? illustration->defaultSizedImage() : nullptr;
    // Without an illustration or a default size there is no address, and loadPicture stops at the
    // placeholder.
    loadPicture(sized ? sized->imageUrl() : std::nullopt);
    if (favourite_) favourite_->setHidden(true);
    // The picture starts above its frame's top by the parallax offset: an offset of 20 gives y =
    // -20.
    if (auto picture = imageView()) setTop(*picture, -getParallaxOffset());

    if (auto b = playbutton()) b->setAccessibilityLabel(bundle->localizedString("programlistitem.playbutton.accessibility"));
    // Two lines for the holding cell to read: the series title with its acronyms expanded, then
    // the long form of the date.
    accessibilityStringOverride_ =
        YoxAppearanceHelper::expandAcronyms(program->seriesTitle().value_or("")) + "\n" + longDate;
    hideFullPanelButtonFromVoiceOver();
    for (const auto& l : {playBtnTitle(), playBtnSubtitle()})
        if (l) l->setAccessibilityLabel(std::string());

    updateProgress();
}

void ProgramListItemView::updateProgress() {
    // Cancelled first because the timer is not the only caller: a refill during a pending wait
    // would otherwise leave two chains of reads running.
    cancelProgressTimer();
    const std::string id = programId();
    // Pause icon and re-read only while the programme is current and plays.
    const bool playing = PlayerContainer::shared()->isPlayingProgramId(id) && PlayerInterface::shared()->isPlaying();
    if (auto icon = playIcon()) icon->setImage(gfx::Image::named(playing ? "icon_pause_.png" : "icon_play_.png"));
    if (playing) scheduleProgressUpdate();
    // Shown whether or not the programme plays, so a paused or half-heard one keeps its arc.
    showPercentPlayed(HistoryManager::percentPlayedForProgramId(id));
}

void ProgramListItemView::play(ui::Control&) {
    const std::string id = programId();
    // Both tests are needed: a programme can be the current one and yet be paused, and then the
    // tap has to start it.
    if (PlayerContainer::shared()->isPlayingProgramId(id) && PlayerInterface::shared()->isPlaying()) {
        PlayerContainer::shared()->pause();
        return;
    }
    startDelayedPlay();
}

void ProgramListItemView::play() {
    // Runs 0.5 s after the tap and reads the programme anew, so a card refilled in between plays
    // what it shows now.
    if (!program_) return;
    const std::string id = programId();
    const float offset = HistoryManager::playedDurationForProgramId(id);
    playFromOffset(program_->title().value_or(""), id, offset);
}

void ProgramListItemView::press(ui::Control&) {
    const std::string seriesId = program_ ? program_->seriesId().value_or("") : "";
    // A programme without a series has no page to open.
    if (seriesId.empty()) return;
    auto page = SeriesPageViewController::initWithSeriesId(seriesId);
    page->setSeriesId(seriesId);
    // Without a navigation controller the page is dropped and the tap has no effect.
    if (const auto& nav = RootViewController::shared()->navigationController()) nav->pushViewController(page, true);
}

}  // namespace radio
