/*
 * Drives a download button with three icons and a progress ring as a small state machine. setState
 * either switches at once or plays the current icon's morph and switches when it ends; show then
 * brings up the new state's icon and shows or hides the ring. A running change number ties each
 * morph's end to the request that began it, so a late ending can't undo a newer state. Taps are
 * ignored during a morph and otherwise run the callback that fits the current state.
 */
#include "Classes/Pages/SeriesPage/DownloadButtonAndProgressView.h"

#include "ui/AnimationGroup.h"
#include "ui/AnimationView.h"
#include "ui/BasicAnimation.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"
#include "ui/ProgressRingView.h"
#include "uikit/HexColor.h"

#include <algorithm>
#include <cmath>

namespace radio {

UI_DEFINE_VIEW_CLASS(DownloadButtonAndProgressView, ui::View)

namespace {

// Where the ring shrinks to when hidden, and hence where the next growth starts from.
constexpr double kHiddenScale = 0.1;
constexpr double kHiddenAlpha = 0.01;
// How briskly the ring's size springs to its end: the stiffness grows with
// the square of the speed, at a damping ratio of 0.7 (a slight overshoot).
constexpr double kRingScaleSpringSpeed = 5;
// Both paths of setProgressHidden use this one key, so an immediate change can remove the group
// that an animated one added.
constexpr const char* kRingAnimationKey = "progressHidden";

std::shared_ptr<ui::SpringAnimation> spring(const std::string& keyPath, ui::AnimationValue from, ui::AnimationValue to,
                                            std::optional<double> speed) {
    auto s = std::make_shared<ui::SpringAnimation>(keyPath);
    if (speed) {
        // At speed 5 the stiffness is 20 * 25 = 500, and with a mass of 1 the damping is 1.4 *
        // sqrt(500), about 31.3. Without a speed the animation keeps its own defaults.
        s->stiffness = 20 * *speed * *speed;
        s->damping = 2 * 0.7 * std::sqrt(s->stiffness * s->mass);
    }
    s->fromValue = std::move(from);
    s->toValue = std::move(to);
    // Read last, because the settling time depends on the stiffness and damping set above.
    s->setDuration(s->settlingDuration());
    return s;
}

}  // namespace

DownloadButtonAndProgressView::DownloadButtonAndProgressView()
    : progressView_(ui::View::make<ui::ProgressRingView>()),
      initialAnimationView_(ui::AnimationView::named("download-stop")),
      downloadingAnimationView_(ui::AnimationView::named("stop-trash")),
      downloadFinishedAnimationView_(ui::AnimationView::named("trash-download")) {}

void DownloadButtonAndProgressView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    for (const std::shared_ptr<ui::View>& v :
         {std::static_pointer_cast<ui::View>(initialAnimationView_), std::static_pointer_cast<ui::View>(downloadingAnimationView_),
          std::static_pointer_cast<ui::View>(downloadFinishedAnimationView_), std::static_pointer_cast<ui::View>(progressView_)}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    styleProgressView();
    setupConstraints();
    // The list must be filled before showOnly, which loops over it, and the current view must be
    // set before setState, which returns early without one.
    animationViews_ = {initialAnimationView_, downloadingAnimationView_, downloadFinishedAnimationView_};
    currentAnimationView_ = initialAnimationView_;
    showOnly(initialAnimationView_);
    // Puts the ring into its hidden form with no animation, so it doesn't shrink away when the
    // button first appears.
    setState(DownloadButtonState::notDownloaded, false);

    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The recogniser belongs to this view and holds the handler, so a strong reference would form
    // a cycle. sharedFromThis also needs an owning shared_ptr, which rules out doing this in the
    // constructor.
    std::weak_ptr<DownloadButtonAndProgressView> weak =
        std::static_pointer_cast<DownloadButtonAndProgressView>(sharedFromThis());
    tap->addTarget(this, [weak](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() != ui::GestureState::Recognized) return;
        if (auto self = weak.lock()) self->tapped();
    });
    addGestureRecognizer(tap);
}

base::ErrorPtr DownloadButtonAndProgressView::initWithCoder() {
    return base::Error::make("DownloadButtonAndProgressView", 1, "init(coder:) has not been implemented");
}

void DownloadButtonAndProgressView::styleProgressView() {
    auto& ring = *progressView_;
    ring.setBackgroundColor(std::nullopt);
    ring.setMaxValue(1.0);
    ring.setEmptyLineWidth(2.0);
    ring.setProgressLineWidth(2.0);
    ring.setProgressAngle(100);
    ring.setProgressRotationAngle(50);
    ring.setProgressColor(HexColor::initWithHexString("##00B9F2"));
    ring.setEmptyLineColor(HexColor::initWithHexString("#DEF6FE"));
    ring.setProgressCapType(gfx::LineCap::Butt);
    // The ring only draws; taps go to the button.
    ring.setUserInteractionEnabled(false);
}

void DownloadButtonAndProgressView::setupConstraints() {
    std::vector<ui::LayoutConstraintPtr> constraints = {
        progressView_->widthAnchor().constraintEqualToConstant(kRingSide),
        progressView_->heightAnchor().constraintEqualToConstant(kRingSide),
        progressView_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        progressView_->centerYAnchor().constraintEqualTo(centerYAnchor()),
    };
    // All three icons lie on the same centre, each fixed at its own natural size, so swapping them
    // moves nothing. They take no touches, which leaves taps to this view's recogniser.
    for (const auto& view : {initialAnimationView_, downloadingAnimationView_, downloadFinishedAnimationView_}) {
        const gfx::Size size = view->intrinsicContentSize();
        view->setUserInteractionEnabled(false);
        constraints.push_back(view->widthAnchor().constraintEqualToConstant(size.width));
        constraints.push_back(view->heightAnchor().constraintEqualToConstant(size.height));
        constraints.push_back(view->centerXAnchor().constraintEqualTo(centerXAnchor()));
        constraints.push_back(view->centerYAnchor().constraintEqualTo(centerYAnchor()));
    }
    ui::LayoutConstraint::activate(constraints);
}

// Each state maps to the animation that begins with that state's icon. The not-downloaded case
// shares the final return, so every path yields a view.
const std::shared_ptr<ui::AnimationView>& DownloadButtonAndProgressView::viewForState(DownloadButtonState state) const {
    switch (state) {
    case DownloadButtonState::downloading: return downloadingAnimationView_;
    case DownloadButtonState::downloadFinished: return downloadFinishedAnimationView_;
    case DownloadButtonState::notDownloaded: break;
    }
    return initialAnimationView_;
}

void DownloadButtonAndProgressView::showOnly(const std::shared_ptr<ui::AnimationView>& view) {
    // Each rests at its first frame, so that a state shows the first icon of
    // its own animation; a morph a later change took over stops here.
    for (const auto& v : animationViews_) {
        v->setHidden(v != view);
        v->setCurrentProgress(0);
    }
}

// The only place where an animated change takes effect, apart from the way back from downloading.
// The speed is reset in case the view was last played backwards.
void DownloadButtonAndProgressView::show(DownloadButtonState state, bool animatedRing) {
    const auto& view = viewForState(state);
    view->setAnimationSpeed(1);
    currentAnimationView_ = view;
    showOnly(view);
    currentState_ = state;
    setProgressHidden(state != DownloadButtonState::downloading, animatedRing);
}

void DownloadButtonAndProgressView::setState(DownloadButtonState state, bool animated) {
    if (!currentAnimationView_) return;
    // Every accepted request takes a new number, including immediate ones, so any morph still
    // under way loses its claim. If request 5 is morphing and request 6 arrives, the ending of 5
    // finds 6 and does nothing.
    const unsigned number = ++changes_;
    // Going back from downloading sets the state at once, before the morph. The icon plays whether
    // or not animation was asked for; the flag only governs the ring.
    if (state == DownloadButtonState::notDownloaded && currentState_ == DownloadButtonState::downloading) {
        // The stop icon turns back into the download icon: the download
        // icon's morph played from its end.
        auto view = initialAnimationView_;
        currentAnimationView_ = view;
        showOnly(view);
        currentState_ = DownloadButtonState::notDownloaded;
        setProgressHidden(true, animated);
        // Set after showOnly has stopped and rewound the view. The completion puts the speed back
        // to forwards, and holds the view weakly because the view keeps that callback while it
        // plays.
        view->setAnimationSpeed(-1);
        std::weak_ptr<ui::AnimationView> weakView = view;
        view->play([weakView](bool) {
            if (auto v = weakView.lock()) v->setAnimationSpeed(1);
        });
        return;
    }
    if (!animated) {
        show(state, false);
        return;
    }
    // The icon on show morphs into the next; the state changes when it ends.
    auto played = currentAnimationView_;
    played->setAnimationSpeed(1);
    played->setCurrentProgress(0);
    std::weak_ptr<DownloadButtonAndProgressView> weak =
        std::static_pointer_cast<DownloadButtonAndProgressView>(sharedFromThis());
    // The completion's flag is ignored. Whether the ending still counts is decided by the number
    // alone.
    played->play([weak, number, state](bool) {
        if (auto self = weak.lock()) self->changeEnded(number, state);
    });
}

void DownloadButtonAndProgressView::changeEnded(unsigned changeNumber, DownloadButtonState state) {
    // A later change has taken over: this one's end is no longer the state to show.
    if (changeNumber != changes_) return;
    show(state, true);
}

// All three views are checked, since the one playing depends on the direction of the change.
// Before initWithFrame the list is empty and the answer is false.
bool DownloadButtonAndProgressView::isChangingState() const {
    return std::any_of(animationViews_.begin(), animationViews_.end(),
                       [](const auto& v) { return v->isAnimationPlaying(); });
}

void DownloadButtonAndProgressView::setProgressHidden(bool hidden, bool animated) {
    auto& ring = *progressView_;
    const double scale = hidden ? kHiddenScale : 1.0;
    const gfx::AffineTransform target =
        hidden ? gfx::AffineTransform::makeScale(scale, scale) : gfx::AffineTransform::identity();
    if (!animated) {
        // A group still running would go on drawing over the values set next.
        ring.layer()->removeAnimation(kRingAnimationKey);
        ring.setTransform(target);
        ring.setAlpha(hidden ? kHiddenAlpha : 1.0);
        return;
    }
    const gfx::AffineTransform now = ring.transform();
    // Recovers the scale from the matrix: for a ring hidden at 0.1, a is 0.1 and b is 0, giving
    // 0.1. The hypotenuse would give the same scale if the transform were also rotated.
    const double fromScale = std::hypot(now.a, now.b);
    const double fromAlpha = ring.alpha();
    auto group = std::make_shared<ui::AnimationGroup>();
    auto grow = spring("transform.scale", fromScale, scale, kRingScaleSpringSpeed);
    auto fade = spring("opacity", fromAlpha, hidden ? 0.0 : 1.0, std::nullopt);
    group->animations = {grow, fade};
    // The two springs settle at different times, and the longer one sets the group's length so
    // that neither is cut off.
    group->setDuration(std::max(grow->duration(), fade->duration()));
    ring.layer()->addAnimation(group, kRingAnimationKey);
    // The animation only covers the drawing while it runs. The end values are stored on the ring
    // itself so that it stays there once the group is gone.
    ring.setTransform(target);
    ring.setAlpha(hidden ? 0.0 : 1.0);
}

// Empty functions take the place of the old ones, which also releases whatever those had captured.
// The state and the icon are not touched.
void DownloadButtonAndProgressView::prepareForReuse() {
    onDownload_ = [] {};
    onDelete_ = [] {};
    onCancelDownload_ = [] {};
}

void DownloadButtonAndProgressView::tapped() {
    if (isChangingState()) return;
    // Runs before the state is read, so if this callback changes the state at once, the action
    // below follows the new state. Like the action, it is called through a copy and may replace
    // the stored one safely.
    if (auto tap = onTap_) tap();
    Action action;
    switch (currentState_) {
    case DownloadButtonState::notDownloaded: action = onDownload_; break;
    case DownloadButtonState::downloading: action = onCancelDownload_; break;
    case DownloadButtonState::downloadFinished: action = onDelete_; break;
    }
    if (action) action();
}

}  // namespace radio
