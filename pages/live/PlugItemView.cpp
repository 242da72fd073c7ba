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
#include "services/ImageService.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "shell/SettingsViewController.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxRipple.h"

#include "base/Bundle.h"
#include "base/SystemConsole.h"
#include "base/TextCase.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cstdio>

namespace radio {

UI_DEFINE_VIEW_CLASS(PlugItemView, ParalaxingListItemView,
    cls.connections()
        .outlet("imageView", &PlugItemView::imageView_)
        .outlet("title", &PlugItemView::title_)
        .outlet("subtitle", &PlugItemView::subtitle_)
        .outlet("playBtnTitle", &PlugItemView::playBtnTitle_)
        .outlet("playBtnSubtitle", &PlugItemView::playBtnSubtitle_)
        .outlet("playIcon", &PlugItemView::playIcon_)
        .outlet("arcView", &PlugItemView::arcView_)
        .outlet("darkView", &PlugItemView::darkView_)
        .outlet("playbutton", &PlugItemView::playbutton_)
        .outlet("fullPanelButton", &PlugItemView::fullPanelButton_)
        .action("play:", static_cast<void (PlugItemView::*)(ui::Control&)>(&PlugItemView::play))
        .action("press:", &PlugItemView::press);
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

std::shared_ptr<PlugItemView> PlugItemView::viewWithPlug(const std::shared_ptr<PlugDO>& plug) {
    auto item = ComponentView::view<PlugItemView>();
    item->setupWithData(plug);
    item->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin);
    return item;
}

PlugItemView::~PlugItemView() {
    pictureSubscription_.dispose();
    if (updateProgressTimer_) updateProgressTimer_->invalidate();
}

std::string PlugItemView::programId() const { return plug_ ? plug_->dataId().value_or("") : ""; }

gfx::ImagePtr PlugItemView::cropImage(const gfx::ImagePtr& image) {
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return image;
    const double scale = ui::Screen::main()->bounds().height() > 700 ? 3 : 2;
    const double w = image->size().width * scale;
    // The band never reaches past the picture's own pixels.
    const int width = std::clamp(int(w), 1, image->pixelWidth());
    const int height = std::clamp(int(w * 9 / 16), 1, image->pixelHeight());
    std::vector<gfx::Pixel> pixels;
    pixels.reserve(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(image->pixelAt(x, y));
    return std::make_shared<const gfx::Image>(width, height, image->scale(), std::move(pixels));
}

void PlugItemView::setupWithData(const std::shared_ptr<base::Object>& record) {
    auto plug = std::dynamic_pointer_cast<PlugDO>(record);
    if (!plug) return;
    plug_ = plug;
    const auto& bundle = base::Bundle::main();
    const std::string date = plug->programUrlMetadata().value_or("");

    if (auto l = title()) l->setText(plug->title().value_or(""));
    if (auto l = subtitle()) l->setText(plug->promoText().value_or(""));
    if (auto l = playBtnTitle()) l->setText(plug->kickerTitle().value_or(""));
    const std::string longDate = YoxDateFormatter::dayAndDateWithMonthName(date).value_or("");
    if (auto l = playBtnSubtitle()) {
        l->setText(date);
        l->setAccessibilityLabel(longDate);
        l->setText(YoxDateFormatter::dayAndDate(l->text()).value_or(""));
    }

    loadPicture();
    if (auto picture = imageView()) setTop(*picture, getParallaxOffset());

    if (auto b = playbutton()) b->setAccessibilityLabel(bundle->localizedString("plugitem.playbutton.accessibility"));
    for (const auto& l : {playBtnTitle(), playBtnSubtitle(), title(), subtitle()})
        if (l) l->setIsAccessibilityElement(false);
    accessibilityStringOverride_ = (title() ? title()->text() : "") + "\n" + (subtitle() ? subtitle()->text() : "") +
                                   "\n" + YoxAppearanceHelper::expandAcronyms(playBtnTitle() ? playBtnTitle()->text() : "") +
                                   "\n" + longDate;
    if (auto b = fullPanelButton()) {
        b->setAccessibilityLabel(std::string());
        b->setIsAccessibilityElement(false);
    }
    for (const auto& l : {playBtnTitle(), playBtnSubtitle(), title(), subtitle()})
        if (l) l->setAccessibilityLabel(std::string());

    if (auto l = title()) l->setText(base::TextCase::uppercased(l->text()));

    updateProgress();
    layoutSubviews();
}

void PlugItemView::loadPicture() {
    pictureSubscription_.dispose();
    auto picture = imageView();
    if (!picture) return;
    picture->setImage(gfx::Image::named(kPlaceholderImage));
    auto illustration = plug_ ? plug_->image() : nullptr;
    auto largest = illustration ? illustration->largestImage() : nullptr;
    auto url = largest ? largest->imageUrl() : std::nullopt;
    if (!url || url->empty()) return;
    std::weak_ptr<PlugItemView> weak = std::static_pointer_cast<PlugItemView>(sharedFromThis());
    pictureSubscription_ = ImageService::shared()->downloadImageSignalWithUrlString(*url).subscribeNext(
        [weak](const gfx::ImagePtr& image) {
            auto self = weak.lock();
            auto view = self ? self->imageView() : nullptr;
            if (!view || !image) return;
            auto cropped = cropImage(image);
            ui::View::transition(view.get(), kCrossFade, ui::AnimationOptions::TransitionCrossDissolve,
                                 [view, cropped] { view->setImage(cropped); });
        },
        [](const base::ErrorPtr&) {});  // the placeholder stays
}

bool PlugItemView::hasPendingProgressTimer() const { return updateProgressTimer_ && updateProgressTimer_->isValid(); }

void PlugItemView::updateProgress() {
    if (updateProgressTimer_) updateProgressTimer_->invalidate();
    updateProgressTimer_.reset();
    const std::string id = programId();
    const bool current = PlayerContainer::shared()->isPlayingProgramId(id);
    if (auto icon = playIcon()) icon->setImage(PlayerInterface::shared()->getPlayPauseForPlayer(nullptr, false, current, true));
    if (current) {
        std::weak_ptr<PlugItemView> weak = std::static_pointer_cast<PlugItemView>(sharedFromThis());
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

void PlugItemView::play(ui::Control&) {
    const std::string id = programId();
    const auto& facade = PlayerInterface::shared();
    if (PlayerContainer::shared()->isPlayingProgramId(id) && facade->isPlaying()) {
        facade->pause();
        return;
    }
    if (facade->isConnectedToCastDevice()) ChromecastPlayer::shared()->setCastingOffset(-1);
    RootViewController::shared()->prepareForFullScreenWithChannelId(std::string());
    auto& ripple = YoxRipple::shared();
    ripple->startWithRadius(kRippleRadius);
    if (auto arc = arcView()) ripple->setCenter(arc->center());
    if (contentView_) contentView_->insertSubviewBelow(ripple, playIcon().get());
    std::weak_ptr<PlugItemView> weak = std::static_pointer_cast<PlugItemView>(sharedFromThis());
    base::RunLoop::main().after(kPlayDelay, weak, [weak] {
        if (auto self = weak.lock()) self->play();
    });
}

void PlugItemView::play() {
    if (!plug_) return;
    const std::string id = programId();
    const std::string startPoint = plug_->startPoint().value_or("");
    const float offset = !startPoint.empty() ? ISO8601DurationHelper::parseISO8601Duration(startPoint)
                                             : HistoryManager::playedDurationForProgramId(id);
    base::SystemConsole::log(offsetLine(plug_->title().value_or(""), id, offset));
    PlayerContainer::shared()->playProgramById(id, offset, true);
}

void PlugItemView::press(ui::Control&) {
    const std::string seriesId = plug_ ? plug_->seriesId().value_or("") : "";
    // A plug without a series has no page to open.
    if (seriesId.empty()) return;
    if (const auto& nav = RootViewController::shared()->navigationController())
        nav->pushViewController(SeriesPageViewController::initWithSeriesId(seriesId), true);
}

void PlugItemView::prepareForReuse() {
    pictureSubscription_.dispose();
    if (auto picture = imageView()) picture->setImage(nullptr);
}

void PlugItemView::layoutSubviews() {
    ParalaxingListItemView::layoutSubviews();
    auto titleLabel = title();
    auto subtitleLabel = subtitle();
    if (!titleLabel || !subtitleLabel) return;
    const double width = frame().width() - kTextInset;
    const double factor = SettingsViewController::accesibilityEnabled() ? 1.2 : 1.0;
    auto fitted = [&](ui::Label& label) {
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
    const double x = playIcon() ? playIcon()->frame().x() : titleFrame.x();
    subtitleFrame.origin.x = x;
    titleFrame.origin.x = x;
    subtitleLabel->setFrame(subtitleFrame);
    titleLabel->setFrame(titleFrame);
}

}  // namespace radio
