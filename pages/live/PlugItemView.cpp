/*
 * Fills a card from a plug record and turns its taps into playback or navigation. setupWithData
 * stores the plug, sets texts, picture and the spoken description, then calls updateProgress and
 * layoutSubviews, which depend on them. A tap on the play button passes through play(ui::Control&)
 * to the delayed start, and the parameterless play() then works out the offset. The programme id
 * of the stored plug links the card to the player and to the listening history.
 */
#include "pages/live/PlugItemView.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/ISO8601DurationHelper.h"
#include "core/IllustrationDO.h"
#include "core/PlugDO.h"
#include "core/WebImageDO.h"
#include "core/YoxDateFormatter.h"
#include "playback/ChromecastPlayer.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "services/HistoryManager.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "shell/SettingsViewController.h"
#include "uikit/YoxAppearanceHelper.h"

#include "base/Bundle.h"
#include "base/TextCase.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>

namespace radio {

// play is overloaded, so the cast picks the version that takes the control; the other one is the
// delayed start and is not bound to a button.
UI_DEFINE_VIEW_CLASS(PlugItemView, ProgramCardItemView,
    cls.connections()
        .outlet("subtitle", &PlugItemView::subtitle_)
        .action("play:", static_cast<void (PlugItemView::*)(ui::Control&)>(&PlugItemView::play))
        .action("press:", &PlugItemView::press);
)

std::shared_ptr<PlugItemView> PlugItemView::viewWithPlug(const std::shared_ptr<PlugDO>& plug) {
    auto item = ComponentView::view<PlugItemView>();
    item->setupWithData(plug);
    item->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin);
    return item;
}

// Gives an empty string both without a plug and for a plug without an id, so callers need no null
// check.
std::string PlugItemView::programId() const { return plug_ ? plug_->dataId().value_or("") : ""; }

gfx::ImagePtr PlugItemView::cropImage(const gfx::ImagePtr& image) {
    // Besides null, this turns away pictures without pixels: std::clamp below needs an upper bound
    // of at least 1.
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return image;
    const double scale = ui::Screen::main()->bounds().height() > 700 ? 3 : 2;
    const double w = image->size().width * scale;
    // The band never reaches past the picture's own pixels.
    const int width = std::clamp(int(w), 1, image->pixelWidth());
    // For a picture 512 points wide with 1024 x 768 pixels, factor 2 gives w 1024 and a band of
    // 1024 x 576. Factor 3 gives w 1536 and a height of 864, which are cut to 1024 x 768, so the
    // result is then no longer 16:9.
    const int height = std::clamp(int(w * 9 / 16), 1, image->pixelHeight());
    std::vector<gfx::Pixel> pixels;
    pixels.reserve(std::size_t(width) * std::size_t(height));
    // Pixels are copied row by row from the first row on, the order in which the new image
    // receives them.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(image->pixelAt(x, y));
    return std::make_shared<const gfx::Image>(width, height, image->scale(), std::move(pixels));
}

void PlugItemView::setupWithData(const std::shared_ptr<base::Object>& record) {
    auto plug = std::dynamic_pointer_cast<PlugDO>(record);
    // A record of another type leaves the card and its previous plug as they were.
    if (!plug) return;
    plug_ = plug;
    const auto& bundle = base::Bundle::main();
    const std::string date = plug->programUrlMetadata().value_or("");

    if (auto l = title()) l->setText(plug->title().value_or(""));
    if (auto l = subtitle()) l->setText(plug->promoText().value_or(""));
    if (auto l = playBtnTitle()) l->setText(plug->kickerTitle().value_or(""));
    const std::string longDate = YoxDateFormatter::dayAndDateWithMonthName(date).value_or("");
    if (auto l = playBtnSubtitle()) {
        // The raw date is set first because the last line of this block reads it back from the
        // label to format it. A date that cannot be formatted leaves the label empty.
        l->setText(date);
        l->setAccessibilityLabel(longDate);
        l->setText(YoxDateFormatter::dayAndDate(l->text()).value_or(""));
    }

    auto illustration = plug->image();
    auto largest = illustration ? illustration->largestImage() : nullptr;
    // A plug without a picture passes no address. The crop function goes along with the request,
    // so the card shows the band and not the full picture.
    loadPicture(largest ? largest->imageUrl() : std::nullopt, &PlugItemView::cropImage);
    if (auto picture = imageView()) setTop(*picture, getParallaxOffset());

    if (auto b = playbutton()) b->setAccessibilityLabel(bundle->localizedString("plugitem.playbutton.accessibility"));
    for (const auto& l : {playBtnTitle(), playBtnSubtitle(), title(), subtitle()})
        if (l) l->setIsAccessibilityElement(false);
    // One description replaces the separate labels: title, promotion text, kicker with its
    // acronyms expanded, and the long date. It is built before the title is put in capitals, so it
    // keeps the original spelling.
    accessibilityStringOverride_ = (title() ? title()->text() : "") + "\n" + (subtitle() ? subtitle()->text() : "") +
                                   "\n" + YoxAppearanceHelper::expandAcronyms(playBtnTitle() ? playBtnTitle()->text() : "") +
                                   "\n" + longDate;
    hideFullPanelButtonFromVoiceOver();
    for (const auto& l : {playBtnTitle(), playBtnSubtitle(), title(), subtitle()})
        if (l) l->setAccessibilityLabel(std::string());

    if (auto l = title()) l->setText(base::TextCase::uppercased(l->text()));

    updateProgress();
    // Comes last because the label heights are measured from the final texts, including the title
    // in capitals.
    layoutSubviews();
}

void PlugItemView::updateProgress() {
    // Cancelling first keeps repeated calls, from setup or from the timer, from leaving more than
    // one update pending.
    cancelProgressTimer();
    const std::string id = programId();
    // The pause icon while the plug's programme is current and plays,
    // here or on the cast device; re-read while it is current at all.
    const bool current = PlayerContainer::shared()->isPlayingProgramId(id);
    if (auto icon = playIcon()) icon->setImage(PlayerInterface::shared()->getPlayPauseForPlayer(nullptr, false, current, true));
    // Only the current programme schedules another reading, so the updates stop by themselves at
    // the first one that finds another programme current.
    if (current) scheduleProgressUpdate();
    showPercentPlayed(HistoryManager::percentPlayedForProgramId(id));
}

void PlugItemView::play(ui::Control&) {
    const std::string id = programId();
    const auto& facade = PlayerInterface::shared();
    // Both conditions are needed: a current but paused programme has to start again, and another
    // programme that is playing must not be paused by this card.
    if (PlayerContainer::shared()->isPlayingProgramId(id) && facade->isPlaying()) {
        facade->pause();
        return;
    }
    if (facade->isConnectedToCastDevice()) ChromecastPlayer::shared()->setCastingOffset(-1);
    startDelayedPlay();
}

void PlugItemView::play() {
    if (!plug_) return;
    const std::string id = programId();
    const std::string startPoint = plug_->startPoint().value_or("");
    // A start point set in the plug wins over the listener's own position; the history is asked
    // only when there is none.
    const float offset = !startPoint.empty() ? ISO8601DurationHelper::parseISO8601Duration(startPoint)
                                             : HistoryManager::playedDurationForProgramId(id);
    playFromOffset(plug_->title().value_or(""), id, offset);
}

void PlugItemView::press(ui::Control&) {
    const std::string seriesId = plug_ ? plug_->seriesId().value_or("") : "";
    // A plug without a series has no page to open.
    if (seriesId.empty()) return;
    if (const auto& nav = RootViewController::shared()->navigationController())
        nav->pushViewController(SeriesPageViewController::initWithSeriesId(seriesId), true);
}

// Stacks the texts upward from a fixed bottom edge at 145, so longer texts grow towards the top.
// With a subtitle 40 high and a title 30 high, the subtitle starts at 105 and the title at 105 - 5
// - 30 = 70; without a subtitle the title starts at 115.
void PlugItemView::layoutSubviews() {
    ParalaxingListItemView::layoutSubviews();
    auto titleLabel = title();
    auto subtitleLabel = subtitle();
    if (!titleLabel || !subtitleLabel) return;
    const double width = frame().width() - kTextInset;
    const double factor = SettingsViewController::accesibilityEnabled() ? 1.2 : 1.0;
    auto fitted = [&](ui::Label& label) {
        // The height limit of 10000 is there so that the width alone decides the wrapping. With
        // the accessibility setting on, a measured height of 40 becomes 48.
        const double height = label.sizeThatFits({width, 10000}).height * factor;
        gfx::Rect f = label.frame();
        f.size = {width, height};
        return f;
    };
    gfx::Rect subtitleFrame = fitted(*subtitleLabel);
    gfx::Rect titleFrame = fitted(*titleLabel);
    if (subtitleLabel->text().empty()) {
        titleFrame.origin.y = kTextBottom - titleFrame.height();
    } else {
        subtitleFrame.origin.y = kTextBottom - subtitleFrame.height();
        titleFrame.origin.y = subtitleFrame.y() - kTitleGap - titleFrame.height();
    }
    // Both texts line up with the left edge of the play icon; without an icon they take the
    // title's present x.
    const double x = playIcon() ? playIcon()->frame().x() : titleFrame.x();
    subtitleFrame.origin.x = x;
    titleFrame.origin.x = x;
    subtitleLabel->setFrame(subtitleFrame);
    titleLabel->setFrame(titleFrame);
}

}  // namespace radio
