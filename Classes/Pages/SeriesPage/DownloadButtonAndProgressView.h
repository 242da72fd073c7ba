#pragma once

#include "Classes/Pages/SeriesPage/DownloadButtonState.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class AnimationView;
class ProgressRingView;
}  // namespace ui

namespace radio {

// The download control of an episode row: one of three icons, each the
// first frame of an animation that morphs it into the next, and while a
// download runs a thin ring of its progress around the icon. A tap asks
// the owner to start, cancel or delete the download by what the button
// shows; the owner changes the state. Taps that come while the button
// changes state with animation are let go, so that one tap cannot start
// or cancel a download twice.
class DownloadButtonAndProgressView : public ui::View {
    UI_VIEW_CLASS(DownloadButtonAndProgressView)
public:
    using Action = std::function<void()>;
    static constexpr double kRingSide = 40;

    DownloadButtonAndProgressView();
    // Set up showing not downloaded, the ring hidden.
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    // The ring; the owner sets its value from 0 to 1.
    const std::shared_ptr<ui::ProgressRingView>& progressView() const { return progressView_; }
    // "download-stop", "stop-trash" and "trash-download".
    const std::shared_ptr<ui::AnimationView>& initialAnimationView() const { return initialAnimationView_; }
    const std::shared_ptr<ui::AnimationView>& downloadingAnimationView() const { return downloadingAnimationView_; }
    const std::shared_ptr<ui::AnimationView>& downloadFinishedAnimationView() const { return downloadFinishedAnimationView_; }
    const std::vector<std::shared_ptr<ui::AnimationView>>& animationViews() const { return animationViews_; }
    void setAnimationViews(std::vector<std::shared_ptr<ui::AnimationView>> views) { animationViews_ = std::move(views); }
    const std::shared_ptr<ui::AnimationView>& currentAnimationView() const { return currentAnimationView_; }
    void setCurrentAnimationView(std::shared_ptr<ui::AnimationView> view) { currentAnimationView_ = std::move(view); }

    const Action& onDownload() const { return onDownload_; }
    void setOnDownload(Action action) { onDownload_ = std::move(action); }
    const Action& onCancelDownload() const { return onCancelDownload_; }
    void setOnCancelDownload(Action action) { onCancelDownload_ = std::move(action); }
    const Action& onDelete() const { return onDelete_; }
    void setOnDelete(Action action) { onDelete_ = std::move(action); }
    // Told of every tap the button takes, before the state's action.
    const Action& onTap() const { return onTap_; }
    void setOnTap(Action action) { onTap_ = std::move(action); }

    // The state on show; taps act on it. An animated change takes effect
    // when its morph ends, except a cancel, which takes effect at once and
    // plays the download icon's morph backwards.
    DownloadButtonState currentState() const { return currentState_; }
    void setState(DownloadButtonState state, bool animated);
    void setProgressHidden(bool hidden, bool animated);
    // Whether a change of state is playing (taps are let go meanwhile).
    bool isChangingState() const;

    // The three actions do nothing until the owner sets them again; the
    // tap callback, the state and the ring stay.
    void prepareForReuse();

    // What a tap on the button does.
    void tapped();

private:
    void setupConstraints();
    void styleProgressView();
    const std::shared_ptr<ui::AnimationView>& viewForState(DownloadButtonState state) const;
    // Shows the view alone; all rest at their first frame.
    void showOnly(const std::shared_ptr<ui::AnimationView>& view);
    void show(DownloadButtonState state, bool animatedRing);
    void changeEnded(unsigned changeNumber, DownloadButtonState state);

    std::shared_ptr<ui::ProgressRingView> progressView_;
    std::shared_ptr<ui::AnimationView> initialAnimationView_;
    std::shared_ptr<ui::AnimationView> downloadingAnimationView_;
    std::shared_ptr<ui::AnimationView> downloadFinishedAnimationView_;
    std::vector<std::shared_ptr<ui::AnimationView>> animationViews_;
    Action onDownload_ = [] {};
    Action onCancelDownload_ = [] {};
    Action onDelete_ = [] {};
    Action onTap_ = [] {};
    std::shared_ptr<ui::AnimationView> currentAnimationView_;
    DownloadButtonState currentState_ = DownloadButtonState::notDownloaded;
    unsigned changes_ = 0;
};

}  // namespace radio
