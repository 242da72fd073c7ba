#pragma once

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/Layer.h"
#include "ui/LayoutAnchor.h"
#include "ui/Responder.h"
#include "ui/ViewClass.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class GestureRecognizer;
class LayoutConstraint;
class ViewController;
class Window;

// How a view follows a change of its superview's size.
namespace Autoresizing {
constexpr unsigned None = 0;
constexpr unsigned FlexibleLeftMargin = 1 << 0;
constexpr unsigned FlexibleWidth = 1 << 1;
constexpr unsigned FlexibleRightMargin = 1 << 2;
constexpr unsigned FlexibleTopMargin = 1 << 3;
constexpr unsigned FlexibleHeight = 1 << 4;
constexpr unsigned FlexibleBottomMargin = 1 << 5;
}  // namespace Autoresizing

enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight
};

// Options of block animations and transitions.
namespace AnimationOptions {
constexpr unsigned LayoutSubviews = 1 << 0;
constexpr unsigned AllowUserInteraction = 1 << 1;
constexpr unsigned BeginFromCurrentState = 1 << 2;
constexpr unsigned Repeat = 1 << 3;
constexpr unsigned Autoreverse = 1 << 4;
constexpr unsigned CurveEaseInOut = 0 << 16;
constexpr unsigned CurveEaseIn = 1 << 16;
constexpr unsigned CurveEaseOut = 2 << 16;
constexpr unsigned CurveLinear = 3 << 16;
constexpr unsigned TransitionNone = 0 << 20;
constexpr unsigned TransitionFlipFromLeft = 1 << 20;
constexpr unsigned TransitionFlipFromRight = 2 << 20;
constexpr unsigned TransitionCrossDissolve = 5 << 20;
constexpr unsigned TransitionFlipFromTop = 6 << 20;
constexpr unsigned TransitionFlipFromBottom = 7 << 20;
constexpr unsigned ShowHideTransitionViews = 1 << 8;
}  // namespace AnimationOptions

// What an accessibility element is, for VoiceOver.
namespace AccessibilityTraits {
constexpr std::uint64_t None = 0;
constexpr std::uint64_t Button = 1 << 0;
constexpr std::uint64_t Link = 1 << 1;
constexpr std::uint64_t Image = 1 << 2;
constexpr std::uint64_t Selected = 1 << 3;
constexpr std::uint64_t PlaysSound = 1 << 4;
constexpr std::uint64_t KeyboardKey = 1 << 5;
constexpr std::uint64_t StaticText = 1 << 6;
constexpr std::uint64_t SummaryElement = 1 << 7;
constexpr std::uint64_t NotEnabled = 1 << 8;
constexpr std::uint64_t UpdatesFrequently = 1 << 9;
constexpr std::uint64_t SearchField = 1 << 10;
constexpr std::uint64_t StartsMediaSession = 1 << 11;
constexpr std::uint64_t Adjustable = 1 << 12;
constexpr std::uint64_t AllowsDirectInteraction = 1 << 13;
constexpr std::uint64_t CausesPageTurn = 1 << 14;
constexpr std::uint64_t Header = 1 << 16;
}  // namespace AccessibilityTraits

// A view of the retained tree: geometry (kept in its layer), looks,
// subviews in order, layout (autoresizing, constraints, layoutSubviews),
// gestures, accessibility and the animation blocks. Views are made with
// make<T>() so that their set-up hooks run on a whole object. Views and
// everything of the view layer are main loop only; debug builds stop when
// a view changes from another thread.
class View : public Responder, public LayerDelegate {
public:
    static ViewClass& viewClass();
    virtual const ViewClass& isa() const { return viewClass(); }
    std::string className() const override { return isa().name(); }
    bool isKindOf(const ViewClass& c) const { return isa().isSubclassOf(c); }
    const ConnectionTable& connectionTable() const override { return isa().connections(); }

    template <class T = View>
    static std::shared_ptr<T> make(const gfx::Rect& frame = {}) {
        auto v = std::make_shared<T>();
        v->initWithFrame(frame);
        return v;
    }
    View();
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Set-up hooks. initWithFrame runs for views made in code; initWithCoder
    // for views made by an interface file, after their frame, properties and
    // subviews are in place (an error there fails the load); awakeFromNib
    // after every connection of the file is made.
    virtual void initWithFrame(const gfx::Rect& frame);
    virtual base::ErrorPtr initWithCoder();
    virtual void awakeFromNib() {}

    const std::shared_ptr<Layer>& layer() const { return layer_; }

    // Geometry.
    gfx::Rect frame() const { return layer_->frame(); }
    void setFrame(const gfx::Rect& frame);
    gfx::Rect bounds() const { return layer_->bounds(); }
    void setBounds(const gfx::Rect& bounds);
    gfx::Point center() const { return layer_->position(); }
    void setCenter(gfx::Point c);
    gfx::AffineTransform transform() const { return layer_->transform().affine(); }
    void setTransform(const gfx::AffineTransform& t);
    gfx::Point convertPoint(gfx::Point p, const View* to) const;  // to: nullptr is the window
    gfx::Point convertPointFrom(gfx::Point p, const View* from) const;
    gfx::Rect convertRect(const gfx::Rect& r, const View* to) const;
    gfx::Rect convertRectFrom(const gfx::Rect& r, const View* from) const;

    // Looks.
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double a);
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool h);
    std::optional<gfx::Color> backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(std::optional<gfx::Color> c);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool c) { layer_->setMasksToBounds(c); }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool o) { opaque_ = o; }
    ContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(ContentMode m) { contentMode_ = m; }
    // Inherited from the superview when not set; the platform's blue at the top.
    gfx::Color tintColor() const;
    void setTintColor(std::optional<gfx::Color> c);
    virtual void tintColorDidChange() {}
    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }
    View* viewWithTag(long tag);  // itself or the first in its subtree, depth first
    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool e) { userInteraction_ = e; }
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool m) { multipleTouch_ = m; }
    // Draws the view's own content (in bounds coordinates).
    virtual void draw(gfx::ImageContext& context, const gfx::Rect& rect) {}
    // What the view shows beyond a text or an image, as the screen's tree
    // prints it (a web view: its page's address, title and load state).
    virtual std::string shownContent() const { return ""; }
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }
    void drawLayer(Layer& layer, gfx::ImageContext& context) override;

    // The tree.
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    Window* window() const;
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    bool isDescendantOf(const View* view) const;  // itself included
    std::shared_ptr<View> sharedFromThis() { return std::static_pointer_cast<View>(shared_from_this()); }
    Responder* nextResponder() const override;
    // The controller whose root view this is (its next responder), if any.
    ViewController* owningController() const { return owningController_; }

    // Where an interface file puts the subviews it gives this view.
    virtual View& subviewContainer() { return *this; }

    // Hooks of the tree, overridden by subclasses (call the base).
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) {}
    virtual void didMoveToWindow();
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}
    virtual void subviewDidChangeHidden(View& subview) {}

    // Layout.
    unsigned autoresizingMask() const { return autoresizing_; }
    void setAutoresizingMask(unsigned m) { autoresizing_ = m; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out now what needs it, from the topmost ancestor that needs it.
    void layoutIfNeeded();
    // Solves the constraints this view holds; subclasses place subviews.
    virtual void layoutSubviews();
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    void sizeToFit();
    static constexpr double kNoIntrinsicMetric = -1;
    virtual gfx::Size intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }
    // For views whose intrinsic height depends on the width they get (text
    // that wraps): the intrinsic size at that width (0: as wide as it likes).
    virtual bool intrinsicHeightFollowsWidth() const { return false; }
    virtual gfx::Size intrinsicContentSizeForWidth(double width) const { return intrinsicContentSize(); }
    // Asks the constraints that place this view to be solved again.
    void invalidateIntrinsicContentSize();
    // How strongly constraints keep the view from growing beyond (hugging,
    // 250 unless set) or shrinking below (compression resistance, 750) its
    // intrinsic size along an axis.
    double contentHuggingPriority(LayoutAxis axis) const { return hugging_[int(axis)]; }
    void setContentHuggingPriority(double priority, LayoutAxis axis);
    double contentCompressionResistancePriority(LayoutAxis axis) const { return compression_[int(axis)]; }
    void setContentCompressionResistancePriority(double priority, LayoutAxis axis);
    gfx::EdgeInsets safeAreaInsets() const;
    gfx::EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(gfx::EdgeInsets m) { layoutMargins_ = m; }

    // Constraints.
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool t);
    // The constraints this view holds (those between views under it).
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
    void addConstraint(const std::shared_ptr<LayoutConstraint>& c);
    void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& cs);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& c);
    void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& cs);
    LayoutAnchor leftAnchor() { return {this, LayoutAttribute::Left}; }
    LayoutAnchor rightAnchor() { return {this, LayoutAttribute::Right}; }
    LayoutAnchor leadingAnchor() { return {this, LayoutAttribute::Leading}; }
    LayoutAnchor trailingAnchor() { return {this, LayoutAttribute::Trailing}; }
    LayoutAnchor topAnchor() { return {this, LayoutAttribute::Top}; }
    LayoutAnchor bottomAnchor() { return {this, LayoutAttribute::Bottom}; }
    LayoutAnchor centerXAnchor() { return {this, LayoutAttribute::CenterX}; }
    LayoutAnchor centerYAnchor() { return {this, LayoutAttribute::CenterY}; }
    LayoutAnchor widthAnchor() { return {this, LayoutAttribute::Width}; }
    LayoutAnchor heightAnchor() { return {this, LayoutAttribute::Height}; }

    // Gestures.
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);  // moves it from another view
    void removeGestureRecognizer(const GestureRecognizer* g);
    // The deepest visible, interactive view under the point (own bounds coordinates).
    virtual View* hitTest(gfx::Point p);
    virtual bool pointInside(gfx::Point p) const;

    // Accessibility.
    bool isAccessibilityElement() const { return accessibilityElement_.value_or(defaultIsAccessibilityElement()); }
    void setIsAccessibilityElement(bool e) { accessibilityElement_ = e; }
    // The label set, else what the view shows (a label's text, a button's title).
    std::optional<std::string> accessibilityLabel() const;
    void setAccessibilityLabel(std::optional<std::string> l) { accessibilityLabel_ = std::move(l); }
    const std::optional<std::string>& accessibilityHint() const { return accessibilityHint_; }
    void setAccessibilityHint(std::optional<std::string> h) { accessibilityHint_ = std::move(h); }
    std::optional<std::string> accessibilityValue() const;
    void setAccessibilityValue(std::optional<std::string> v) { accessibilityValue_ = std::move(v); }
    std::uint64_t accessibilityTraits() const { return accessibilityTraits_.value_or(defaultAccessibilityTraits()); }
    void setAccessibilityTraits(std::uint64_t t) { accessibilityTraits_ = t; }
    // The traits set on this view, if any (accessibilityTraits falls back on
    // its class's own).
    const std::optional<std::uint64_t>& explicitAccessibilityTraits() const { return accessibilityTraits_; }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string i) { accessibilityIdentifier_ = std::move(i); }
    bool accessibilityElementsHidden() const { return accessibilityElementsHidden_; }
    void setAccessibilityElementsHidden(bool h) { accessibilityElementsHidden_ = h; }
    bool accessibilityViewIsModal() const { return accessibilityViewIsModal_; }
    void setAccessibilityViewIsModal(bool m) { accessibilityViewIsModal_ = m; }
    // A custom reading order of the elements inside (weak).
    std::vector<std::shared_ptr<View>> accessibilityElements() const;
    void setAccessibilityElements(const std::vector<std::shared_ptr<View>>& elements);
    bool accessibilityElementIsFocused() const;
    // VoiceOver's focus came to this element, or left it.
    virtual void accessibilityElementDidBecomeFocused() {}
    virtual void accessibilityElementDidLoseFocus() {}
    // VoiceOver scrolled by page (three-finger swipe); true when handled.
    std::function<bool(int direction)> on_accessibilityScroll;

    // A new view showing what this one looks like now.
    std::shared_ptr<View> snapshotView(bool afterScreenUpdates = true);
    gfx::ImagePtr renderImage(double scale = 0);  // 0: the main screen's scale

    // Block animations: the new values are set at once and the completion
    // runs on the main loop after delay and duration (finished unless a
    // layer animation of the block was removed first).
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animateWithSpring(double duration, double delay, double damping, double velocity, unsigned options,
                                  const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = {});
    // A keyframe block: the changes made in the block run as one keyframe
    // over the whole duration.
    static void animateKeyframes(double duration, double delay, unsigned options, const std::function<void()>& animations,
                                 std::function<void(bool finished)> completion = {});
    // A transition of the view's content (cross-dissolve and flips).
    static void transition(View* view, double duration, unsigned options, const std::function<void()>& animations,
                           std::function<void(bool finished)> completion = {});
    // Puts `to` in place of `from` (or shows and hides them).
    static void transitionFromView(View* from, const std::shared_ptr<View>& to, double duration, unsigned options,
                                   std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& changes);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);
    bool isAnimatingWithoutInteraction() const { return noInteractionAnimations_ > 0; }

protected:
    virtual bool defaultIsAccessibilityElement() const { return false; }
    virtual std::optional<std::string> defaultAccessibilityLabel() const { return std::nullopt; }
    virtual std::optional<std::string> defaultAccessibilityValue() const { return std::nullopt; }
    virtual std::uint64_t defaultAccessibilityTraits() const { return AccessibilityTraits::None; }
    // For animation blocks: tells the running block that a property changed.
    void noteAnimatedChange(const char* keyPath);

private:
    friend class LayoutConstraint;
    friend struct BlockAnimation;
    friend class ViewController;
    void sizeChanged(gfx::Size oldSize);
    void autoresize(gfx::Size oldSuperSize, gfx::Size newSuperSize);
    void notifyWillMoveToWindow(Window* newWindow);
    void notifyDidMoveToWindow();
    void attach(const std::shared_ptr<View>& view, std::size_t index);
    void layoutSubtree();
    void tintChanged();

    std::shared_ptr<Layer> layer_;
    View* superview_ = nullptr;
    ViewController* owningController_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<LayoutConstraint*> referencingConstraints_;  // active constraints that name this view
    bool opaque_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<gfx::Color> tint_;
    long tag_ = 0;
    bool userInteraction_ = true;
    bool multipleTouch_ = false;
    unsigned autoresizing_ = Autoresizing::None;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool translatesMask_ = true;
    double hugging_[2] = {250, 250};
    double compression_[2] = {750, 750};
    gfx::EdgeInsets layoutMargins_{8, 8, 8, 8};
    bool appearanceApplied_ = false;
    int noInteractionAnimations_ = 0;

    std::optional<bool> accessibilityElement_;
    std::optional<std::string> accessibilityLabel_;
    std::optional<std::string> accessibilityHint_;
    std::optional<std::string> accessibilityValue_;
    std::optional<std::uint64_t> accessibilityTraits_;
    std::string accessibilityIdentifier_;
    bool accessibilityElementsHidden_ = false;
    bool accessibilityViewIsModal_ = false;
    std::vector<std::weak_ptr<View>> accessibilityElements_;
    bool hasCustomAccessibilityElements_ = false;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace ui
