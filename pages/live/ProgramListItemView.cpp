#include "pages/live/ProgramListItemView.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/IllustrationDO.h"
#include "core/ProgramDO.h"
#include "core/WebImageDO.h"
#include "core/YoxDateFormatter.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "services/HistoryManager.h"
#include "services/ImageService.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxRipple.h"

#include "base/Bundle.h"
#include "base/SystemConsole.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <cstdio>

namespace radio {

UI_DEFINE_VIEW_CLASS(ProgramListItemView, ParalaxingListItemView,
    cls.connections()
        .outlet("imageView", &ProgramListItemView::imageView_)
        .outlet("title", &ProgramListItemView::title_)
        .outlet("playBtnTitle", &ProgramListItemView::playBtnTitle_)
        .outlet("playBtnSubtitle", &ProgramListItemView::playBtnSubtitle_)
        .outlet("duration", &ProgramListItemView::duration_)
        .outlet("favourite", &ProgramListItemView::favourite_)
        .outlet("playIcon", &ProgramListItemView::playIcon_)
        .outlet("arcView", &ProgramListItemView::arcView_)
        .outlet("darkView", &ProgramListItemView::darkView_)
        .outlet("playbutton", &ProgramListItemView::playbutton_)
        .outlet("fullPanelButton", &ProgramListItemView::fullPanelButton_)
        .action("play:", static_cast<void (ProgramListItemView::*)(ui::Control&)>(&ProgramListItemView::play))
        .action("press:", &ProgramListItemView::press);
)

namespace {

void setTop(ui::View& view, double y) {
    gfx::Rect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

std::string offsetLine(const std::string& title, const std::string& id, float offset) {
    char number[32];
    std::snprintf(number, sizeof number, "%.0f", double(offset));
    return "Offset required for " + title + " (" + id + ") : " + number;
}

}  // namespace

std::shared_ptr<ProgramListItemView> ProgramListItemView::viewWithProgram(const std::shared_ptr<ProgramDO>& program) {
    auto item = ComponentView::view<ProgramListItemView>();
    item->setupWithData(program);
    item->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin);
    return item;
}

ProgramListItemView::~ProgramListItemView() {
    pictureSubscription_.dispose();
    if (updateProgressTimer_) updateProgressTimer_->invalidate();
}

std::string ProgramListItemView::programId() const { return program_ ? program_->programId().value_or("") : ""; }

void ProgramListItemView::setupWithData(const std::shared_ptr<base::Object>& record) {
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

    loadPicture();
    if (favourite_) favourite_->setHidden(true);
    if (auto picture = imageView()) setTop(*picture, -getParallaxOffset());

    if (auto b = playbutton()) b->setAccessibilityLabel(bundle->localizedString("programlistitem.playbutton.accessibility"));
    accessibilityStringOverride_ =
        YoxAppearanceHelper::expandAcronyms(program->seriesTitle().value_or("")) + "\n" + longDate;
    if (auto b = fullPanelButton()) {
        b->setAccessibilityLabel(std::string());
        b->setIsAccessibilityElement(false);
    }
    for (const auto& l : {playBtnTitle(), playBtnSubtitle()})
        if (l) l->setAccessibilityLabel(std::string());

    updateProgress();
}

void ProgramListItemView::loadPicture() {
    pictureSubscription_.dispose();
    auto picture = imageView();
    if (!picture) return;
    picture->setImage(gfx::Image::named(kPlaceholderImage));
    auto illustration = program_ ? program_->image() : nullptr;
    auto sized = illustration ? illustration->defaultSizedImage() : nullptr;
    auto url = sized ? sized->imageUrl() : std::nullopt;
    if (!url || url->empty()) return;
    std::weak_ptr<ProgramListItemView> weak = std::static_pointer_cast<ProgramListItemView>(sharedFromThis());
    pictureSubscription_ = ImageService::shared()->downloadImageSignalWithUrlString(*url).subscribeNext(
        [weak](const gfx::ImagePtr& image) {
            auto self = weak.lock();
            auto view = self ? self->imageView() : nullptr;
            if (!view || !image) return;
            ui::View::transition(view.get(), kCrossFade, ui::AnimationOptions::TransitionCrossDissolve,
                                 [view, image] { view->setImage(image); });
        },
        [](const base::ErrorPtr&) {});  // the placeholder stays
}

bool ProgramListItemView::hasPendingProgressTimer() const {
    return updateProgressTimer_ && updateProgressTimer_->isValid();
}

void ProgramListItemView::updateProgress() {
    if (updateProgressTimer_) updateProgressTimer_->invalidate();
    updateProgressTimer_.reset();
    const std::string id = programId();
    const bool playing = PlayerContainer::shared()->isPlayingProgramId(id) && PlayerInterface::shared()->isPlaying();
    if (auto icon = playIcon()) icon->setImage(gfx::Image::named(playing ? "icon_pause_.png" : "icon_play_.png"));
    if (playing) {
        std::weak_ptr<ProgramListItemView> weak = std::static_pointer_cast<ProgramListItemView>(sharedFromThis());
        updateProgressTimer_ = base::Timer::singleShot(kProgressPeriod, std::weak_ptr<const void>(weak), [weak] {
            if (auto self = weak.lock()) self->updateProgress();
        });
    }
    const float p = HistoryManager::percentPlayedForProgramId(id);
    if (auto veil = darkView()) {
        if (p > 99) {
            if (veil->alpha() < 0.4) {
                std::weak_ptr<ui::View> weakVeil = veil;
                ui::View::animate(kVeilFade, [weakVeil] {
                    if (auto v = weakVeil.lock()) v->setAlpha(kPlayedVeilAlpha);
                });
            }
        } else {
            veil->setAlpha(kVeilAlpha);
        }
    }
    if (auto arc = arcView()) arc->setImage(ArcImageFactory::arcWithProgress(p));
}

void ProgramListItemView::play(ui::Control&) {
    const std::string id = programId();
    if (PlayerContainer::shared()->isPlayingProgramId(id) && PlayerInterface::shared()->isPlaying()) {
        PlayerContainer::shared()->pause();
        return;
    }
    RootViewController::shared()->prepareForFullScreenWithChannelId(std::string());
    auto& ripple = YoxRipple::shared();
    ripple->startWithRadius(kRippleRadius);
    if (auto arc = arcView()) ripple->setCenter(arc->center());
    if (contentView_) contentView_->insertSubviewBelow(ripple, playIcon().get());
    std::weak_ptr<ProgramListItemView> weak = std::static_pointer_cast<ProgramListItemView>(sharedFromThis());
    base::RunLoop::main().after(kPlayDelay, weak, [weak] {
        if (auto self = weak.lock()) self->play();
    });
}

void ProgramListItemView::play() {
    if (!program_) return;
    const std::string id = programId();
    const float offset = HistoryManager::playedDurationForProgramId(id);
    base::SystemConsole::log(offsetLine(program_->title().value_or(""), id, offset));
    PlayerContainer::shared()->playProgramById(id, offset, true);
}

void ProgramListItemView::press(ui::Control&) {
    const std::string seriesId = program_ ? program_->seriesId().value_or("") : "";
    // A programme without a series has no page to open.
    if (seriesId.empty()) return;
    auto page = SeriesPageViewController::initWithSeriesId(seriesId);
    page->setSeriesId(seriesId);
    if (const auto& nav = RootViewController::shared()->navigationController()) nav->pushViewController(page, true);
}

void ProgramListItemView::prepareForReuse() {
    pictureSubscription_.dispose();
    if (auto picture = imageView()) picture->setImage(nullptr);
}

}  // namespace radio
