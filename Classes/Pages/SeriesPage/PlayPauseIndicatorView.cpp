/*
 * Shows one of two stacked animation views according to a playing flag. A switch without animation
 * rewinds both and swaps them at once; an animated one plays the old state's view and leaves the
 * swap to switchEnded. The flag changes at the start of a switch, so during a morph it is already
 * ahead of what is seen. A switch counter lets switchEnded tell the latest switch from those it
 * has overtaken.
 */
#include "Classes/Pages/SeriesPage/PlayPauseIndicatorView.h"

#include "ui/AnimationView.h"
#include "ui/LayoutConstraint.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(PlayPauseIndicatorView, ui::View)

PlayPauseIndicatorView::PlayPauseIndicatorView()
    : playView_(ui::AnimationView::named("pause")), pauseView_(ui::AnimationView::named("pause-reverse")) {}

void PlayPauseIndicatorView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    isPlaying_ = false;
    for (const auto& view : {playView_, pauseView_}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    // Matches the flag set to false above: the view for not playing is the one left visible.
    playView_->setHidden(true);
    std::vector<ui::LayoutConstraintPtr> constraints;
    for (const auto& view : {playView_, pauseView_}) {
        constraints.push_back(view->widthAnchor().constraintEqualToConstant(kSide));
        constraints.push_back(view->heightAnchor().constraintEqualToConstant(kSide));
        constraints.push_back(view->centerXAnchor().constraintEqualTo(centerXAnchor()));
        constraints.push_back(view->centerYAnchor().constraintEqualTo(centerYAnchor()));
    }
    ui::LayoutConstraint::activate(constraints);
}

base::ErrorPtr PlayPauseIndicatorView::initWithCoder() {
    return base::Error::make("PlayPauseIndicatorView", 1, "init(coder:) has not been implemented");
}

void PlayPauseIndicatorView::show(bool playing) {
    playView_->setHidden(!playing);
    pauseView_->setHidden(playing);
}

void PlayPauseIndicatorView::setIsPlayingWithIsPlaying(bool isPlaying, bool animated) {
    // Keeps a repeated call from restarting a morph already on its way to the same state.
    if (isPlaying == isPlaying_) return;
    isPlaying_ = isPlaying;
    // Taken before the branch, so that an unanimated switch also overtakes a running morph. If a
    // switch to playing is number 1 and one back is number 2, the end of animation 1 finds 2 in
    // the counter and changes nothing.
    const unsigned number = ++switches_;
    if (!animated) {
        // Both rest at their first frame; a morph still under way ends here.
        playView_->setCurrentProgress(0);
        pauseView_->setCurrentProgress(0);
        show(isPlaying);
        return;
    }
    // The old state's view morphs where it can be seen; one left over from
    // an earlier switch stops at its first frame.
    const auto& played = isPlaying ? pauseView_ : playView_;
    const auto& other = isPlaying ? playView_ : pauseView_;
    other->setCurrentProgress(0);
    other->setHidden(true);
    played->setCurrentProgress(0);
    played->setHidden(false);
    // Weak, so that a running morph does not keep the indicator or its view alive.
    std::weak_ptr<PlayPauseIndicatorView> weak = std::static_pointer_cast<PlayPauseIndicatorView>(sharedFromThis());
    std::weak_ptr<ui::AnimationView> weakPlayed = played;
    played->play([weak, weakPlayed, number, isPlaying](bool) {
        auto self = weak.lock();
        auto view = weakPlayed.lock();
        if (self && view) self->switchEnded(number, isPlaying, *view);
    });
}

void PlayPauseIndicatorView::switchEnded(unsigned switchNumber, bool playing, ui::AnimationView& played) {
    // A later switch has taken over the views.
    if (switchNumber != switches_) return;
    // The new view shows before the old one is rewound; the other way round, the old sign would
    // reappear for a moment.
    show(playing);
    played.setHidden(true);
    played.setCurrentProgress(0);
}

}  // namespace radio
