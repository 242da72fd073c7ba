#pragma once

#include "base/RunLoop.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace ui {

// The pace of an animation over its duration.
enum class TimingFunction { Default, Linear, EaseIn, EaseOut, EaseInEaseOut };

// Seconds on the run loop's clock; what begin times are measured on.
double currentMediaTime();

// A layer animation. It runs from when it is added to a layer (or from its
// begin time, when that is later) for its active duration, then stops
// finished; removing it, or adding another under its key, stops it
// unfinished. It changes no model value of the layer.
class Animation : public std::enable_shared_from_this<Animation> {
public:
    virtual ~Animation() = default;
    virtual std::string className() const { return "Animation"; }

    double duration() const { return duration_; }
    void setDuration(double d) { duration_ = d; }
    // An absolute time on currentMediaTime(); 0 starts when added.
    double beginTime() const { return beginTime_; }
    void setBeginTime(double t) { beginTime_ = t; }
    double repeatCount() const { return repeatCount_; }
    void setRepeatCount(double n) { repeatCount_ = n; }  // infinity: forever
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool a) { autoreverses_ = a; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool r) { removedOnCompletion_ = r; }
    const std::string& fillMode() const { return fillMode_; }
    void setFillMode(std::string mode) { fillMode_ = std::move(mode); }  // "removed", "forwards", "backwards", "both"
    TimingFunction timingFunction() const { return timing_; }
    void setTimingFunction(TimingFunction t) { timing_ = t; }

    // The duration of one cycle; 0 means the platform's 0.25 s.
    double effectiveDuration() const { return duration_ > 0 ? duration_ : 0.25; }
    // From start to stop: cycles times repeats, doubled when it autoreverses;
    // infinite when it repeats forever.
    double activeDuration() const;
    bool repeatsForever() const { return repeatCount_ == std::numeric_limits<double>::infinity(); }

    std::function<void(Animation&)> on_start;
    std::function<void(Animation&, bool finished)> on_stop;

private:
    double duration_ = 0;
    double beginTime_ = 0;
    double repeatCount_ = 0;
    bool autoreverses_ = false;
    bool removedOnCompletion_ = true;
    std::string fillMode_ = "removed";
    TimingFunction timing_ = TimingFunction::Default;
};

// An animation of one property of a layer, by key path ("opacity",
// "transform", "transform.scale", "position", "strokeEnd", ...).
class PropertyAnimation : public Animation {
public:
    explicit PropertyAnimation(std::string keyPath = {}) : keyPath_(std::move(keyPath)) {}
    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string k) { keyPath_ = std::move(k); }
    bool isAdditive() const { return additive_; }
    void setAdditive(bool a) { additive_ = a; }

private:
    std::string keyPath_;
    bool additive_ = false;
};

}  // namespace ui
