/*
 * Shifts an item's picture according to where the item stands in the visible part of its scrolling
 * parent, and caches row heights by class. A scroll notice reaches doParalax, which asks
 * getViewInternalPosition for the item's place in the content, turns it into a factor and moves
 * the picture's centre. Records come in through updateView, which passes accepted ones to the
 * subclass's setupWithData.
 */
#include "uikit/ParalaxingListItemView.h"

#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "core/NSCodingEnabledObject.h"
#include "core/OvPropertyMappedObject.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <algorithm>
#include <map>

namespace radio {

UI_DEFINE_VIEW_CLASS(ParalaxingListItemView, ComponentView,
    cls.connections().outlet("paralaxView", &ParalaxingListItemView::paralaxView_);
)

namespace {
struct HeightCache {
    std::map<std::string, float> heights;
};
}  // namespace

float ParalaxingListItemView::getFrameHeight(const ui::ViewClass& cls) {
    static base::SharedSlot<HeightCache> slot;
    auto& heights = slot.get()->heights;
    if (auto it = heights.find(cls.name()); it != heights.end()) return it->second;
    auto item = cls.make();
    float height = 0;
    if (item) {
        // The empty frame gives no height of its own, so the height read next is whatever
        // initialising the item set.
        item->initWithFrame(gfx::Rect{});
        height = float(item->frame().height());
    }
    // A class that could not make an item is cached as 0 too, so it is not tried again.
    heights[cls.name()] = height;
    return height;
}

void ParalaxingListItemView::respondToParentScrollView(ui::View* scrollView) { doParalax(scrollView, false); }

float ParalaxingListItemView::getViewInternalPosition(ui::View* scrollView) {
    if (dynamic_cast<ui::TableView*>(scrollView)) {
        // A row's own y is relative to its direct parent, so the cell two levels up supplies the
        // place in the table.
        ui::View* cell = superview() ? superview()->superview() : nullptr;
        return cell ? float(cell->frame().y()) : 0.0f;
    }
    if (dynamic_cast<ui::ScrollView*>(scrollView)) return float(frame().y());
    return 0.0f;
}

float ParalaxingListItemView::doParalax(ui::View* scrollView, bool opposite) {
    const float h = float(frame().height());
    const float position = getViewInternalPosition(scrollView);
    auto* scroll = dynamic_cast<ui::ScrollView*>(scrollView);
    const float visibleHeight = scrollView ? float(scrollView->frame().height()) : 0.0f;
    const float offsetY = scroll ? float(scroll->contentOffset().y) : 0.0f;
    float f = 0;
    // With no visible height the ratio means nothing: the view rests.
    if (visibleHeight > 0) {
        // With position 500, offset 100, h 100 and visible height 500, the centre is 450, r is 0.9
        // and f is 0.8. The picture's centre then lies at 50 + 0.8 * 12 = 59.6.
        const float centre = position - offsetY + h * 0.5f;
        const float r = centre / visibleHeight;
        // The clamp holds the factor at -1 or 1 once the item's centre leaves the visible area, so
        // the picture never shifts further than the parallax offset.
        f = std::min(std::max(2 * r, 0.0f), 2.0f) - 1;
    }
    if (opposite) f = -f;
    if (auto v = paralaxView_.lock()) {
        const gfx::Point c = v->center();
        // The new y is computed from the item's height, not from the picture's last place, so
        // repeated calls do not add up.
        v->setCenter({c.x, double(h / 2 + f * getParallaxOffset())});
    }
    return f;
}

// Reached only when a subclass does not override it; the class name in the log tells which one.
void ParalaxingListItemView::setupWithData(const std::shared_ptr<base::Object>&) {
    base::SystemConsole::log("ParalaxingListItemView:setupWithData is not implemented in child " + className());
}

void ParalaxingListItemView::updateView(const base::Value& object) {
    auto o = object.object();
    if (!o) return;
    if (std::dynamic_pointer_cast<OvPropertyMappedObject>(o) || std::dynamic_pointer_cast<NSCodingEnabledObject>(o))
        setupWithData(o);
}

}  // namespace radio
