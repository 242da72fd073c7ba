#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {
class AnimationView;
}

namespace radio {

// The small now-playing indicator of the episode lists and the Discover
// tiles, 40 points square: a pause sign while it shows playing, a play
// sign while it does not, and a short morph from one to the other when it
// switches with animation. Of its two animation views exactly one shows,
// resting at its first frame, except while a switch plays.
class PlayPauseIndicatorView : public ui::View {
    UI_VIEW_CLASS(PlayPauseIndicatorView)
public:
    static constexpr double kSide = 40;

    PlayPauseIndicatorView();
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    // "pause", shown while playing: its play morphs the pause sign into
    // the play sign.
    const std::shared_ptr<ui::AnimationView>& playView() const { return playView_; }
    // "pause-reverse", shown while not playing: the play sign into the pause sign.
    const std::shared_ptr<ui::AnimationView>& pauseView() const { return pauseView_; }

    // The state flag alone; writing it shows or hides nothing.
    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool isPlaying) { isPlaying_ = isPlaying; }

    // Switches state and view; the same state again does nothing. Animated,
    // the view of the old state plays its morph and the new state's view
    // shows when it ends. When switches overlap, the latest one decides
    // what shows, whatever order their animations end in.
    void setIsPlayingWithIsPlaying(bool isPlaying, bool animated);

private:
    void show(bool playing);
    void switchEnded(unsigned switchNumber, bool playing, ui::AnimationView& played);

    std::shared_ptr<ui::AnimationView> playView_;
    std::shared_ptr<ui::AnimationView> pauseView_;
    bool isPlaying_ = false;
    unsigned switches_ = 0;
};

}  // namespace radio
