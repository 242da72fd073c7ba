/*
 * Keeps a tree of layers with their geometry, runs the timers of their animations and draws the
 * tree into a context. A parent owns its sublayers through shared pointers, and each sublayer
 * points back with a raw pointer that has to be cleared when either side lets go. Animations are
 * entries in a list, driven by start and stop tasks on the main run loop that call the animation's
 * callbacks. Rendering walks down from a layer, applying at each level the same transform that
 * frame and canBeSeen use.
 */
#include "ui/Layer.h"

#include "ui/Window.h"

#include "gfx/ImageContext.h"

#include <algorithm>
#include <cmath>

namespace ui {

// The tasks capture this, so they must not outlive the layer. Sublayers may be held elsewhere and
// live on, so their back pointers are cleared.
Layer::~Layer() {
    for (auto& r : animations_) {
        r.startTask.cancel();
        r.stopTask.cancel();
    }
    for (auto& s : sublayers_) s->superlayer_ = nullptr;
}

gfx::Rect Layer::frame() const { return transformToSuperlayer().apply(bounds_); }

// Sets the size and works out the position from the anchor, leaving the bounds origin alone: a
// frame of (10, 20, 100, 50) with the anchor at (0.5, 0.5) gives the position (60, 45). The
// transform is not reckoned in, so frame gives the same rectangle back while the transform is the
// identity.
void Layer::setFrame(const gfx::Rect& f0) {
    const gfx::Rect f = f0.standardized();
    bounds_.size = f.size;
    position_ = {f.x() + anchor_.x * f.width(), f.y() + anchor_.y * f.height()};
}

gfx::AffineTransform Layer::transformToSuperlayer() const {
    // Bounds to anchor-centred space, then the transform, then to the position.
    const double ax = bounds_.x() + anchor_.x * bounds_.width();
    const double ay = bounds_.y() + anchor_.y * bounds_.height();
    // The order matters: the anchor goes to the origin first, so that the transform turns and
    // scales about it. With bounds of 100 by 50, a centred anchor and position (60, 45), the
    // corner (0, 0) goes to (-50, -25) and then to (10, 20).
    return gfx::AffineTransform::makeTranslation(-ax, -ay)
        .concat(transform_.affine())
        .concat(gfx::AffineTransform::makeTranslation(position_.x, position_.y));
}

void Layer::setMask(std::shared_ptr<Layer> mask) {
    if (mask_) mask_->superlayer_ = nullptr;
    mask_ = std::move(mask);
    if (mask_) {
        // Takes the mask out of any sublayer list, so it is not also drawn as a layer of its own.
        mask_->removeFromSuperlayer();
        mask_->superlayer_ = nullptr;
    }
}

// Sets only the back pointer; the caller must put the layer into sublayers_ itself.
void Layer::attachSublayer(const std::shared_ptr<Layer>& layer) {
    if (layer->superlayer_) layer->removeFromSuperlayer();
    layer->superlayer_ = this;
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    // The argument may refer to an element of the very list it is about to be removed from, so a
    // copy keeps the layer alive.
    auto keep = layer;
    attachSublayer(keep);
    // Clamped after the removal, which may have shortened this list: adding A again to [A, B, C]
    // asks for index 3, finds two layers left and gives [B, C, A].
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + long(index), keep);
}

void Layer::insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
    auto keep = layer;
    // Removed before the sibling is looked up, since a later removal would shift the index found.
    // A sibling that is not in the list puts the layer at the back.
    if (keep && keep->superlayer_ == this) keep->removeFromSuperlayer();
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& l) { return l.get() == sibling; });
    insertSublayer(keep, it == sublayers_.end() ? 0 : std::size_t(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
    auto keep = layer;
    if (keep && keep->superlayer_ == this) keep->removeFromSuperlayer();
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& l) { return l.get() == sibling; });
    // A sibling that is not in the list puts the layer on top.
    insertSublayer(keep, it == sublayers_.end() ? sublayers_.size() : std::size_t(it - sublayers_.begin()) + 1);
}

void Layer::removeFromSuperlayer() {
    Layer* parent = superlayer_;
    if (!parent) return;
    // The parent's list may hold the last reference, so this one keeps the layer alive until the
    // method returns. The layer must be owned by a shared pointer.
    auto self = shared_from_this();
    superlayer_ = nullptr;
    auto& list = parent->sublayers_;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
}

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key0) {
    if (!animation) return;
    // Animations without a key get a numbered one and so do not replace each other. A key in use
    // has its old animation removed first, which reports unfinished if it was still running.
    std::string key = key0.empty() ? "_anonymous." + std::to_string(nextAnonymousKey_++) : key0;
    removeAnimation(key);
    const double now = currentMediaTime();
    // A begin time of 12 at time 10 waits 2 seconds; one that is unset or past starts without
    // delay.
    const double delay = animation->beginTime() > 0 ? std::max(0.0, animation->beginTime() - now) : 0;
    Running r;
    r.key = key;
    r.animation = animation;
    Animation* identity = animation.get();
    // Looks the entry up each time a task fires, because indices shift as other animations go.
    // Comparing the animation as well as the key keeps a task from acting on a successor under the
    // same key.
    auto find = [this, key, identity]() -> std::ptrdiff_t {
        for (std::size_t i = 0; i < animations_.size(); ++i)
            if (animations_[i].key == key && animations_[i].animation.get() == identity && animations_[i].animation)
                return std::ptrdiff_t(i);
        return -1;
    };
    r.startTask = base::RunLoop::main().after(delay, [this, find] {
        auto i = find();
        if (i < 0) return;
        animations_[std::size_t(i)].started = true;
        // The copy keeps the animation alive if its callback removes it from the layer.
        auto a = animations_[std::size_t(i)].animation;
        if (a->on_start) a->on_start(*a);
    });
    if (!animation->repeatsForever()) {
        // Moving where nobody can see it moves nothing on the screen.
        r.moving = ScreenActivity::begin([this] { return canBeSeen(); });
        r.stopTask = base::RunLoop::main().after(delay + animation->activeDuration(), [this, find] {
            auto i = find();
            if (i >= 0) stopRunning(std::size_t(i), true);
        });
    }
    animations_.push_back(std::move(r));
}

bool Layer::canBeSeen() const {
    // A layer without an area of its own may hold what can be seen.
    if (bounds_.isEmpty()) return true;
    // The area is carried upwards in each superlayer's coordinates and cut wherever one masks to
    // its bounds. For example, a layer at x = 120 in a masking parent 100 wide is left with
    // nothing and cannot be seen.
    gfx::Rect area = bounds_;
    const Layer* at = this;
    for (;;) {
        // Opacity is left out: what fades (a loader's pulse) animates it.
        if (at->hidden_) return false;
        const Layer* up = at->superlayer_;
        if (!up) break;
        area = at->transformToSuperlayer().apply(area);
        if (up->masksToBounds_) {
            area = area.intersection(up->bounds_);
            if (area.isEmpty()) return false;
        }
        at = up;
    }
    // The topmost layer must belong to a window; a tree not attached to one is not on the screen.
    if (!dynamic_cast<const Window*>(at->delegate_)) return false;
    return !area.intersection(at->bounds_).isEmpty();
}

void Layer::stopRunning(std::size_t index, bool finished) {
    // Copied because the entry may be erased below. The callback comes last, when the list is
    // settled, since it may add or remove animations itself.
    Running r = animations_[index];
    r.startTask.cancel();
    r.stopTask.cancel();
    if (!finished || r.animation->isRemovedOnCompletion())
        animations_.erase(animations_.begin() + long(index));
    else {
        // The entry stays for lookups by key, but without a pending task, which is how
        // removeAnimation tells that it has already reported its end.
        animations_[index].stopTask = {};
        animations_[index].moving.reset();
    }
    // One removed before it began stops without having started.
    auto a = r.animation;
    if (a->on_stop) a->on_stop(*a, finished);
}

void Layer::removeAnimation(const std::string& key) {
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (animations_[i].key != key) continue;
        if (animations_[i].stopTask.isPending() || animations_[i].animation->repeatsForever())
            stopRunning(i, false);
        else
            animations_.erase(animations_.begin() + long(i));  // finished and kept: goes quietly
        return;
    }
}

void Layer::removeAllAnimations() {
    // The keys are collected first, because removals and the callbacks they run change the list.
    std::vector<std::string> keys;
    for (auto& r : animations_) keys.push_back(r.key);
    for (auto& k : keys) removeAnimation(k);
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
    for (auto& r : animations_)
        if (r.key == key) return r.animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (auto& r : animations_) keys.push_back(r.key);
    return keys;
}

void Layer::drawContent(gfx::ImageContext& context) {
    if (delegate_) delegate_->drawLayer(*this, context);
}

void Layer::renderInContext(gfx::ImageContext& ctx) {
    if (hidden_ || opacity_ <= 0) return;
    // This outer state holds the transform, opacity and mask for the whole layer, border and
    // sublayers included, until the last restore.
    ctx.saveState();
    ctx.concat(transformToSuperlayer());
    if (opacity_ < 1) ctx.setAlpha(opacity_);
    const gfx::Rect b = bounds_;
    if (mask_) {
        gfx::ImageContext maskContext(b.size, false, ctx.scale());
        // Moves the bounds origin to the corner of the mask's bitmap, so a scrolled layer keeps
        // its mask aligned.
        maskContext.translate(-b.x(), -b.y());
        mask_->renderInContext(maskContext);
        ctx.clipToMask(b, maskContext.takeImage());
    }
    const gfx::Path outline = gfx::Path::roundedRect(b, cornerRadius_);
    if (background_ && background_->alpha() > 0) {
        // A state of its own confines the shadow to the background, so the contents and sublayers
        // do not cast it too.
        ctx.saveState();
        if (shadowOpacity_ > 0)
            ctx.setShadow(shadowOffset_, shadowRadius_ * 2, shadowColor_.withAlpha(shadowColor_.alpha() * shadowOpacity_));
        ctx.setFillColor(*background_);
        ctx.fill(outline);
        ctx.restoreState();
    }
    // The clip ends with this state, before the border is stroked.
    ctx.saveState();
    if (masksToBounds_) {
        ctx.beginPath();
        ctx.addPath(outline);
        ctx.clip();
    }
    if (contents_) ctx.drawImage(contents_, b);
    drawContent(ctx);
    std::vector<Layer*> order;
    for (auto& s : sublayers_) order.push_back(s.get());
    // Layers of equal zPosition_ keep their order in the list, so later ones are drawn on top; an
    // unstable sort could swap them.
    std::stable_sort(order.begin(), order.end(), [](Layer* a, Layer* c) { return a->zPosition_ < c->zPosition_; });
    for (Layer* s : order) {
        s->renderInContext(ctx);
    }
    ctx.restoreState();
    if (borderWidth_ > 0) {
        ctx.setStrokeColor(borderColor_);
        ctx.setLineWidth(borderWidth_);
        // A stroke runs half to each side of its path, so the path is moved in by half the width
        // to keep the border inside the bounds: a width of 2 and a radius of 10 give an inset of 1
        // and a radius of 9.
        ctx.stroke(gfx::Path::roundedRect(b.insetBy(borderWidth_ / 2, borderWidth_ / 2), std::max(0.0, cornerRadius_ - borderWidth_ / 2)));
    }
    ctx.restoreState();
}

}  // namespace ui
