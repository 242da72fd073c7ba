/*
 * Uses a scroll view's content size as the end mark of a stack: a push places a view at that mark
 * and moves the mark past it, and no other record of the layout is kept. Emptying puts the mark
 * back to zero, while a height change works out the positions again from the order of the
 * subviews. The swap builds on that and then gives the new view the old one's slot. Changing the
 * content size between pushes therefore moves the place where the next view lands.
 */
#include "uikit/EasyAdding.h"

#include "base/RunLoop.h"
#include "uikit/ComponentView.h"

#include <algorithm>

namespace radio {

namespace {
// A view that no shared pointer owns gives an empty weak pointer, which the delayed steps below
// treat as a view already gone.
std::weak_ptr<ui::View> weakOf(ui::View& v) {
    auto o = v.weak_from_this().lock();
    return o ? std::static_pointer_cast<ui::View>(o) : nullptr;
}
}  // namespace

void EasyAdding::empty(ui::ScrollView& scrollView) {
    // Iterates over a copy, because removing a subview changes the scroll view's own list.
    for (auto& s : std::vector<std::shared_ptr<ui::View>>(scrollView.subviews())) s->removeFromSuperview();
    scrollView.setContentSize({0, 0});
}

void EasyAdding::emptyWithDelay(ui::ScrollView& scrollView) {
    scrollView.setContentSize({0, 0});
    // Only the views present now are noted, so those pushed during the delay, which start again
    // from the top, survive the removal.
    std::vector<std::weak_ptr<ui::View>> old(scrollView.subviews().begin(), scrollView.subviews().end());
    ui::View* owner = &scrollView;
    std::weak_ptr<ui::View> alive = weakOf(scrollView);
    base::RunLoop::main().after(0.1, [old, owner, alive] {
        // The raw owner pointer is compared only after this check, so it never stands for a scroll
        // view that has been destroyed.
        if (alive.expired()) return;
        for (auto& w : old)
            // Only those still in this scroll view: one moved elsewhere stays there.
            if (auto v = w.lock(); v && v->superview() == owner) v->removeFromSuperview();
    });
}

std::shared_ptr<ui::View> EasyAdding::pushView(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& view) {
    if (!view) return view;
    const double top = scrollView.contentSize().height;
    gfx::Rect f = view->frame();
    f.origin.y = top;
    view->setFrame(f);
    if (view->superview() != &scrollView) scrollView.addSubview(view);
    // With a content height of 120, a view 50 high lands at y = 120 and the content becomes 170
    // high.
    scrollView.setContentSize({scrollView.frame().width(), top + view->frame().height()});
    return view;
}

std::shared_ptr<ui::View> EasyAdding::pushHorizontalView(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& view) {
    if (!view) return view;
    const double left = scrollView.contentSize().width;
    gfx::Rect f = view->frame();
    f.origin.x = left;
    view->setFrame(f);
    if (view->superview() != &scrollView) scrollView.addSubview(view);
    // The row grows in width only; the content height is set to the frame's, which leaves nothing
    // to scroll vertically.
    scrollView.setContentSize({left + view->frame().width(), scrollView.frame().height()});
    return view;
}

void EasyAdding::pushMargin(ui::ScrollView& scrollView, float height) {
    auto margin = ui::View::make(gfx::Rect(0, 0, 10, height));
    margin->setBackgroundColor(gfx::Color::clear());
    pushView(scrollView, margin);
}

void EasyAdding::pushHorizontalMargin(ui::ScrollView& scrollView, float width) {
    auto margin = ui::View::make(gfx::Rect(0, 0, width, 10));
    margin->setBackgroundColor(gfx::Color::clear());
    pushHorizontalView(scrollView, margin);
}

void EasyAdding::updateChildViewsOfClass(ui::ScrollView& scrollView, const ui::ViewClass& cls, ui::View* data) {
    // This test is what makes the cast below valid: a subview of a class derived from
    // ComponentView is itself a ComponentView.
    if (!cls.isSubclassOf(ComponentView::viewClass())) return;
    for (auto& s : std::vector<std::shared_ptr<ui::View>>(scrollView.subviews()))
        if (s->isKindOf(cls)) static_cast<ComponentView&>(*s).respondToParentScrollView(data);
}

void EasyAdding::updateHeightOn(ui::ScrollView& scrollView, ui::View& view, float newHeight) {
    double position = 0;
    for (auto& s : scrollView.subviews()) {
        gfx::Rect f = s->frame();
        f.origin.y = position;
        s->setFrame(f);
        // The changed view counts with its new height: heights 40, 60 and 30 with the second going
        // to 100 give tops of 0, 40 and 140, and a content height of 170.
        position += s.get() == &view ? double(newHeight) : f.height();
    }
    // Read again after the loop, so that the new height is combined with the view's new position.
    gfx::Rect f = view.frame();
    f.size.height = newHeight;
    view.setFrame(f);
    scrollView.setContentSize({0, position});
}

void EasyAdding::doPrettySwapFrom(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& oldView,
                                  const std::shared_ptr<ui::View>& newView) {
    if (!oldView || !newView) return;
    const auto& subs = scrollView.subviews();
    const auto it = std::find(subs.begin(), subs.end(), oldView);
    // Taken before anything moves; an old view that is not in the stack gives the end index, so
    // the new view is appended.
    const std::size_t index = it == subs.end() ? subs.size() : std::size_t(it - subs.begin());
    std::weak_ptr<ui::View> scroll = weakOf(scrollView);
    const float newHeight = float(newView->frame().height());
    ui::View::animate(0.25, [&] {
        // The old view itself is stretched or shrunk to the new height while it fades, so the
        // views below it are already in place when the new one appears.
        updateHeightOn(scrollView, *oldView, newHeight);
        oldView->setAlpha(0);
    }, [scroll, oldView, newView, index](bool) {
        auto s = scroll.lock();
        if (!s) return;
        newView->setAlpha(0);
        gfx::Rect f = newView->frame();
        // Only the origin comes from the old view; the new one keeps its own size, whose height
        // the stack has already made room for.
        f.origin = oldView->frame().origin;
        newView->setFrame(f);
        // The old view leaves first, so that the index then names the slot it occupied.
        oldView->removeFromSuperview();
        s->insertSubview(newView, index);
        ui::View::animate(0.25, [&] { newView->setAlpha(1); });
    });
}

void EasyAdding::forceScroll(ui::ScrollView& scrollView) {
    const gfx::Size content = scrollView.contentSize();
    const double frameHeight = scrollView.frame().height();
    // A frame 480 high with 300 of content gets 481; equal heights are left alone. A later push
    // would start from the enlarged height, so this belongs after the last one.
    if (frameHeight > content.height) scrollView.setContentSize({content.width, frameHeight + 1});
}

}  // namespace radio
