/*
 * Shows an episode's download state through a button and a progress ring built on first use. A
 * progress object given to the cell is followed by subscription, and each value sets the ring's
 * fill and visibility; button images and the start and end animations are triggered by separate
 * calls. Since table cells are reused, prepareForReuse must cut the subscription, the animation
 * and the button actions before another episode moves in. The start and end animations share one
 * layer key, so the newer replaces the older.
 */
#include "pages/programs/SeriesEpisodeTableViewCell.h"

#include "pages/programs/OneAction.h"
#include "uikit/HexColor.h"

#include "base/Bundle.h"
#include "gfx/Image.h"
#include "transfer/Progress.h"
#include "ui/AnimationGroup.h"
#include "ui/BasicAnimation.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressRingView.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace radio {

UI_DEFINE_VIEW_CLASS(SeriesEpisodeTableViewCell, ui::TableViewCell,
    cls.connections()
        .outlet("titleLabel", &SeriesEpisodeTableViewCell::titleLabel_)
        .outlet("durationLabel", &SeriesEpisodeTableViewCell::durationLabel_)
        .outlet("playIcon", &SeriesEpisodeTableViewCell::playIcon_)
        .outlet("arcView", &SeriesEpisodeTableViewCell::arcView_)
        .outlet("downloadButton", &SeriesEpisodeTableViewCell::downloadButton_)
        .outlet("separator", &SeriesEpisodeTableViewCell::separator_)
        .outlet("playButton", &SeriesEpisodeTableViewCell::playButton_);
)

namespace {

// A spring from one value to another; with a speed, the stiffness grows
// with its square at a damping ratio of 0.7 (a slight overshoot).
std::shared_ptr<ui::SpringAnimation> spring(const std::string& keyPath, double from, double to,
                                            std::optional<double> speed) {
    // Without a speed the spring keeps its default stiffness and damping. At speed 10 and mass 1
    // the stiffness is 2000 and the damping about 62.6.
    auto s = std::make_shared<ui::SpringAnimation>(keyPath);
    if (speed) {
        s->stiffness = 20 * *speed * *speed;
        s->damping = 2 * 0.7 * std::sqrt(s->stiffness * s->mass);
    }
    s->fromValue = from;
    s->toValue = to;
    // Read last, because the settling time depends on the stiffness and damping set above.
    s->setDuration(s->settlingDuration());
    return s;
}

// The localised format with the name in its place.
std::string named(const std::string& key, const std::string& name) {
    std::string text = base::Bundle::main()->localizedString(key);
    // Only the first placeholder is replaced; a text without one is returned as it is.
    if (const auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, name);
    return text;
}

// Taking the length of the first row makes the result independent of rotation: a half-size view
// turned by 90 degrees has a = 0 and b = 0.5 in magnitude, and still gives 0.5.
double scaleOf(const ui::View& view) {
    const auto t = view.transform();
    return std::hypot(t.a, t.b);
}

}  // namespace

SeriesEpisodeTableViewCell::~SeriesEpisodeTableViewCell() { endSubscription(); }

// The button stays hidden until updateStatusToDownloadButton gives it an image and a label.
void SeriesEpisodeTableViewCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    if (auto button = downloadButton()) button->setHidden(true);
}

const std::shared_ptr<ui::ProgressRingView>& SeriesEpisodeTableViewCell::progressView() {
    if (!progressView_) createProgressView();
    return progressView_;
}

void SeriesEpisodeTableViewCell::createProgressView() {
    auto ring = ui::View::make<ui::ProgressRingView>(gfx::Rect(0, 0, kRingSide, kRingSide));
    ring->setBackgroundColor(gfx::Color::clear());
    ring->setOpaque(false);
    ring->setMaxValue(1.0);
    ring->setEmptyLineWidth(kRingLineWidth);
    ring->setProgressLineWidth(kRingLineWidth);
    ring->setProgressAngle(100);
    ring->setProgressRotationAngle(50);
    ring->setProgressColor(HexColor::initWithHexString("#59afe8"));
    ring->setEmptyLineColor(HexColor::initWithHexString("D5E5EE"));
    ring->setProgressCapType(gfx::LineCap::Square);
    // It only draws: taps go to the button above it.
    ring->setUserInteractionEnabled(false);
    ring->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    auto button = downloadButton();
    auto& content = *contentView();
    if (button) {
        // The button may sit in a nested view, so its centre is converted to the content view's
        // coordinates before the ring is put there. The ring can be slipped in beneath the button
        // only when both have the same parent; otherwise it is added on top.
        ring->setCenter(button->superview() ? button->superview()->convertPoint(button->center(), &content)
                                            : button->center());
        if (button->superview() == &content)
            content.insertSubviewBelow(ring, button.get());
        else
            content.addSubview(ring);
    } else {
        content.addSubview(ring);
    }
    progressView_ = std::move(ring);
}

void SeriesEpisodeTableViewCell::setDownloadProgress(std::shared_ptr<transfer::Progress> progress) {
    downloadProgress_ = std::move(progress);
    // None means no download to follow: a subscription left running would
    // move the ring of whatever the cell shows next.
    if (downloadProgress_)
        subscribeToProgress();
    else
        endSubscription();
}

// Can be called repeatedly: it leaves an empty disposable behind, so the destructor, reuse and a
// new subscription all go through it.
void SeriesEpisodeTableViewCell::endSubscription() {
    progressDisposable_.dispose();
    progressDisposable_ = rx::Disposable();
    following_ = false;
}

void SeriesEpisodeTableViewCell::subscribeToProgress() {
    // The earlier subscription ends first, or two downloads would move the same ring.
    endSubscription();
    if (!downloadProgress_) return;
    std::weak_ptr<SeriesEpisodeTableViewCell> weak =
        std::static_pointer_cast<SeriesEpisodeTableViewCell>(sharedFromThis());
    // The progress object tells its changes on the main loop, whichever
    // thread made them.
    progressDisposable_ = downloadProgress_->fractionCompletedValues().subscribe([weak](double fraction) {
        if (auto self = weak.lock()) self->updateAccordingToProgress(static_cast<float>(fraction));
    });
    following_ = true;
}

void SeriesEpisodeTableViewCell::updateAccordingToProgress(float progress) {
    auto& ring = *progressView();
    // A value of 0.4 shows the ring filled to 0.4, while 1.0 hides it. Zero also shows it, which
    // matters to callers that reset the value.
    ring.setAlpha(progress < 1.0f ? 1.0 : 0.0);
    ring.setValue(progress);
}

// The accessibility label is built from the episode name at the time of the call, so the name must
// be set first. Switching to the download image hides the ring; switching to the delete image
// leaves it alone, so a running download stays visible.
void SeriesEpisodeTableViewCell::updateStatusToDownloadButton(bool downloadable) {
    auto button = downloadButton();
    if (button) button->setHidden(false);
    if (downloadable) {
        if (button) {
            button->setImage(gfx::Image::named(kDownloadImage), ui::ControlState::Normal);
            button->setAccessibilityLabel(named("seriescontroller.downloadbutton.accessibility", episodeName_));
        }
        progressView()->setAlpha(0);
    } else if (button) {
        button->setImage(gfx::Image::named(kDeleteImage), ui::ControlState::Normal);
        button->setAccessibilityLabel(named("seriescontroller.deletebutton.accessibility", episodeName_));
    }
}

void SeriesEpisodeTableViewCell::animateDownloadStarted() {
    auto& ring = *progressView();
    ring.setTransform(gfx::AffineTransform::makeScale(kStartScale, kStartScale));
    auto group = std::make_shared<ui::AnimationGroup>();
    auto fade = spring("opacity", ring.alpha(), 1.0, std::nullopt);
    auto grow = spring("transform.scale", kStartScale, 1.0, kSpringSpeed);
    group->animations = {fade, grow};
    // The group lasts as long as its slower spring, so neither is cut short.
    group->setDuration(std::max(fade->duration(), grow->duration()));
    ring.layer()->addAnimation(group, kRingAnimationKey);
    // The ring's own values are set to the end state after the springs have read their starting
    // ones; once the animation is removed, the ring stays opaque and at full size.
    ring.setAlpha(1.0);
    ring.setTransform(gfx::AffineTransform::identity());
}

void SeriesEpisodeTableViewCell::animateDownloadComplete() {
    auto& ring = *progressView();
    auto group = std::make_shared<ui::AnimationGroup>();
    auto shrink = spring("transform.scale", scaleOf(ring), kEndScale, kSpringSpeed);
    auto fade = spring("opacity", ring.alpha(), 0.0, std::nullopt);
    group->animations = {shrink, fade};
    group->setDuration(std::max(shrink->duration(), fade->duration()));
    // The ring's layer holds the group, so a strong pointer here would tie the ring to its own
    // animation.
    std::weak_ptr<ui::ProgressRingView> weakRing = progressView_;
    group->on_stop = [weakRing](ui::Animation&, bool finished) {
        // A start that took over keeps the ring shown.
        if (!finished) return;
        if (auto r = weakRing.lock()) r->setAlpha(0);
    };
    ring.layer()->addAnimation(group, kRingAnimationKey);
}

void SeriesEpisodeTableViewCell::downloadCanceled() {
    // The animation must come first: it takes the ring's present opacity as its start, and the
    // status update then sets that to 0. In the other order the fade would run from 0 to 0.
    animateDownloadComplete();
    updateStatusToDownloadButton(true);
}

void SeriesEpisodeTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    endSubscription();
    updateStatusToDownloadButton(true);
    updateAccordingToProgress(0.0f);
    // Needed after the reset to zero progress, which makes the ring visible again.
    progressView()->setAlpha(0);
    progressView()->layer()->removeAnimation(kRingAnimationKey);
    downloadProgress_.reset();
    episodeId_.clear();
    episodeName_.clear();
    if (auto button = downloadButton()) {
        // The status update above has shown the button, so it is hidden again here until the next
        // episode's state is known.
        button->setHidden(true);
        button->setUserInteractionEnabled(true);
        OneAction::clear(*button, ui::ControlEvent::AllEvents);
    }
    // Without clearing, a tap on the reused cell could still run the action of the episode it
    // showed before.
    if (auto button = playButton()) OneAction::clear(*button, ui::ControlEvent::AllEvents);
}

}  // namespace radio
