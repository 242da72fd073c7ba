#pragma once

#include "gfx/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Touch;
class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

// Recognises a gesture from the touches of the view it is added to (and of
// the views inside it). Discrete gestures go from Possible to Recognized;
// continuous ones through Began, Changed and Ended. Every action runs at
// each change of a recognised gesture.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    virtual ~GestureRecognizer() = default;
    virtual std::string className() const { return "GestureRecognizer"; }

    GestureState state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool c) { cancelsTouches_ = c; }
    bool delaysTouchesBegan() const { return delaysBegan_; }
    void setDelaysTouchesBegan(bool d) { delaysBegan_ = d; }

    // Actions by target (an identity) so that a target can be removed.
    void addTarget(const void* target, std::function<void(GestureRecognizer&)> action);
    void removeTarget(const void* target);
    // This one waits until the other has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) { mustFail_.push_back(other); }

    gfx::Point locationInView(const View* v) const;
    std::size_t numberOfTouches() const { return touches_.size(); }

    // The delegate's questions, as callbacks; unset they answer yes
    // (simultaneous recognition: no).
    std::function<bool(GestureRecognizer&)> should_begin;
    std::function<bool(GestureRecognizer&, const Touch&)> should_receive_touch;
    std::function<bool(GestureRecognizer&, GestureRecognizer& other)> should_recognize_simultaneously;
    // Whether the other must wait for this one to fail, asked as the other
    // begins (a requireGestureRecognizerToFail of its own); unset: no.
    std::function<bool(GestureRecognizer&, GestureRecognizer& other)> should_be_required_to_fail_by;

    // Driven by the window.
    virtual void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches);
    virtual void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches);
    virtual void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches);
    virtual void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches);
    virtual void reset();
    bool isDiscrete() const { return discrete_; }
    bool mayBeginWith(const GestureRecognizer& other);
    const std::vector<std::weak_ptr<GestureRecognizer>>& failureRequirements() const { return mustFail_; }

protected:
    explicit GestureRecognizer(bool discrete) : discrete_(discrete) {}
    // Moves to a new state (runs the actions when it is a recognised one);
    // Began or Recognized first asks should_begin and fails on a no.
    void setState(GestureState s);
    gfx::Point centroid() const;  // of the current touches, in the window
    std::vector<std::shared_ptr<Touch>> touches_;

private:
    friend class View;
    friend class Window;
    // The recognisers that see the same touch, while the window delivers it.
    static const std::vector<std::shared_ptr<GestureRecognizer>>* peers_;
    View* view_ = nullptr;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    bool delaysBegan_ = false;
    bool discrete_;
    std::vector<std::pair<const void*, std::function<void(GestureRecognizer&)>>> targets_;
    std::vector<std::weak_ptr<GestureRecognizer>> mustFail_;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    TapGestureRecognizer() : GestureRecognizer(true) {}
    std::string className() const override { return "TapGestureRecognizer"; }
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) override;

private:
    gfx::Point start_;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    PanGestureRecognizer() : GestureRecognizer(false) {}
    std::string className() const override { return "PanGestureRecognizer"; }
    std::size_t minimumNumberOfTouches = 1;
    std::size_t maximumNumberOfTouches = 10;
    static constexpr double kHysteresis = 10;

    // Since the touches began, in the view's coordinates (or the window's).
    gfx::Point translationInView(const View* v) const;
    void setTranslation(gfx::Point translation, const View* v);
    // Points per second, from the last two moves.
    gfx::Point velocityInView(const View* v) const;

    void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void reset() override;

private:
    gfx::Point start_;       // window
    gfx::Point last_, previous_;
    double lastTime_ = 0, previousTime_ = 0;
};

namespace SwipeDirection {
constexpr unsigned Right = 1 << 0;
constexpr unsigned Left = 1 << 1;
constexpr unsigned Up = 1 << 2;
constexpr unsigned Down = 1 << 3;
}  // namespace SwipeDirection

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    SwipeGestureRecognizer() : GestureRecognizer(true) {}
    std::string className() const override { return "SwipeGestureRecognizer"; }
    unsigned direction = SwipeDirection::Right;
    int numberOfTouchesRequired = 1;
    static constexpr double kMinimumDistance = 50;
    static constexpr double kMaximumDuration = 0.5;

    void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) override;

private:
    gfx::Point start_;
    double startTime_ = 0;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    LongPressGestureRecognizer() : GestureRecognizer(false) {}
    ~LongPressGestureRecognizer() override;
    std::string className() const override { return "LongPressGestureRecognizer"; }
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;

    void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void reset() override;

private:
    struct Pending;
    std::shared_ptr<Pending> pending_;
    gfx::Point start_;
};

}  // namespace ui
