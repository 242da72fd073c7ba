/*
 * Stacks two animation views in one place and swaps them to draw a chevron that turns. Setting up
 * adds and centres both, then puts the arrow in its closed state without animation; from then on
 * setExpandedWithExpanded makes each change. It updates the flag and the accessibility label at
 * once, but an animated change leaves the final swap of the views to the end of the animation. A
 * running change number links the two halves, so an overtaken animation ends without touching the
 * views.
 */
#include "Classes/Pages/SeriesPage/ExpandCollapseArrow.h"

#include "base/Bundle.h"
#include "ui/AnimationView.h"
#include "ui/LayoutConstraint.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(ExpandCollapseArrow, ui::View)

ExpandCollapseArrow::ExpandCollapseArrow()
    : expandAnimation_(ui::AnimationView::named("expand-down")), collapseAnimation_(ui::AnimationView::named("expand-up")) {}

void ExpandCollapseArrow::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setup();
}

base::ErrorPtr ExpandCollapseArrow::initWithCoder() {
    return base::Error::make("ExpandCollapseArrow", 1, "init(coder:) has not been implemented");
}

void ExpandCollapseArrow::setup() {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    for (const auto& view : {expandAnimation_, collapseAnimation_}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The taps are the arrow's.
        view->setUserInteractionEnabled(false);
        addSubview(view);
    }
    // Comes after the views are added: a constraint between a view and the arrow needs both in one
    // hierarchy when it is activated.
    setupConstraints();
    // A new arrow rests closed whatever the field says.
    expanded_ = true;
    setExpandedWithExpanded(false, false);
}

void ExpandCollapseArrow::setupConstraints() {
    std::vector<ui::LayoutConstraintPtr> constraints;
    for (const auto& view : {expandAnimation_, collapseAnimation_}) {
        constraints.push_back(view->widthAnchor().constraintEqualToConstant(kAnimationSide));
        constraints.push_back(view->heightAnchor().constraintEqualToConstant(kAnimationSide));
        constraints.push_back(view->centerXAnchor().constraintEqualTo(centerXAnchor()));
        constraints.push_back(view->centerYAnchor().constraintEqualTo(centerYAnchor()));
    }
    ui::LayoutConstraint::activate(constraints);
}

void ExpandCollapseArrow::setExpandedWithExpanded(bool expanded, bool animated) {
    expanded_ = expanded;
    // VoiceOver names what a tap does now.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTraits::Button);
    setAccessibilityLabel(base::Bundle::main()->localizedString(expanded ? kCollapseAccessibilityKey : kExpandAccessibilityKey));
    // Unanimated changes count too, which cuts off a turn still playing. Setup takes number 1; if
    // an opening takes 2 and a closing takes 3 before it ends, the opening's callback compares 2
    // with 3 and returns.
    const unsigned number = ++changes_;
    const auto& playing = expanded ? expandAnimation_ : collapseAnimation_;
    const auto& resting = expanded ? collapseAnimation_ : expandAnimation_;
    resting->setCurrentProgress(0);
    if (!animated) {
        playing->setCurrentProgress(0);
        playing->setHidden(true);
        resting->setHidden(false);
        return;
    }
    // The chevron on show turns; the other one shows when it has turned.
    resting->setHidden(true);
    playing->setHidden(false);
    // Weak, so that a pending animation keeps no arrow alive. The unanimated path, which setup
    // takes, returns before sharedFromThis is needed.
    std::weak_ptr<ExpandCollapseArrow> weak = std::static_pointer_cast<ExpandCollapseArrow>(sharedFromThis());
    std::weak_ptr<ui::AnimationView> weakPlaying = playing, weakResting = resting;
    playing->play([weak, weakPlaying, weakResting, number](bool) {
        auto self = weak.lock();
        auto played = weakPlaying.lock();
        auto rest = weakResting.lock();
        // A later change has taken the views over.
        if (!self || !played || !rest || number != self->changes_) return;
        // Hidden before it is rewound, so that its first frame does not flash up after its last.
        played->setHidden(true);
        played->setCurrentProgress(0);
        rest->setHidden(false);
    });
}

}  // namespace radio
