/*
 * Holds what horizontal scrub bars share: creation around an image, routing of scroll callbacks to
 * virtual methods, and the layout with half a screen of margin at each end. Creation ends in
 * setup, which here only logs; becomeOwnDelegate and layOutContent are not called by this class,
 * so a subclass has to call them itself.
 */
#include "pages/players/BaseScrubBarView.h"

#include "uikit/EasyAdding.h"

#include "base/SystemConsole.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <algorithm>

namespace radio {

UI_DEFINE_VIEW_CLASS(BaseScrubBarView, ui::ScrollView)

std::shared_ptr<BaseScrubBarView> BaseScrubBarView::viewWithImage(std::shared_ptr<ui::ImageView> image) {
    auto bar = ui::View::make<BaseScrubBarView>();
    bar->image_ = std::move(image);
    // Taken before setup runs, so setup can already use it; the image must have its final width by
    // now. Without an image the width is 0.
    bar->scrubBarWidth_ = bar->image_ ? static_cast<float>(bar->image_->frame().width()) : 0.0f;
    bar->setup();
    return bar;
}

void BaseScrubBarView::setup() { base::SystemConsole::log("BaseScrubBarView:setup"); }
void BaseScrubBarView::updateScrubBar() { base::SystemConsole::log("BaseScrubBarView:updateScrubBar"); }
void BaseScrubBarView::scrollViewDidScroll() { base::SystemConsole::log("BaseScrubBarView:scrollViewDidScroll"); }
void BaseScrubBarView::scrollViewWillEndDragging(gfx::Point, gfx::Point&) {
    base::SystemConsole::log("BaseScrubBarView:scrollViewWillEndDragging");
}
void BaseScrubBarView::scrollViewDidEndDecelerating() {
    base::SystemConsole::log("BaseScrubBarView:scrollViewDidEndDecelerating");
}

void BaseScrubBarView::becomeOwnDelegate() {
    // The callbacks live in the bar itself, so they never outlast it.
    did_scroll = [this](ui::ScrollView&) { scrollViewDidScroll(); };
    will_begin_dragging = [this](ui::ScrollView&) { scrollViewWillBeginDragging(); };
    will_end_dragging = [this](ui::ScrollView&, gfx::Point velocity, gfx::Point& target) {
        scrollViewWillEndDragging(velocity, target);
    };
    did_end_decelerating = [this](ui::ScrollView&) { scrollViewDidEndDecelerating(); };
}

float BaseScrubBarView::clampedLocation() const {
    const auto x = static_cast<float>(contentOffset().x);
    // With a width of 600, an offset of -20 gives 0 and 640 gives 600. The inner max keeps the
    // upper bound from falling below 0, which std::clamp does not allow.
    return std::clamp(x, 0.0f, std::max(scrubBarWidth_, 0.0f));
}

void BaseScrubBarView::layOutContent(const std::shared_ptr<ui::View>& image) {
    // On a screen 320 wide the margin is 160, so a 600 wide image makes 920 of content, and a
    // screen-wide bar scrolls from 0 to 600, the image's own width.
    const auto margin = static_cast<float>(ui::Screen::main()->bounds().width() * 0.5);
    if (frame().isEmpty() && image)
        setFrame(gfx::Rect(0, 0, ui::Screen::main()->bounds().width(), image->frame().height()));
    EasyAdding::pushHorizontalMargin(*this, margin);
    if (image) EasyAdding::pushHorizontalView(*this, image);
    EasyAdding::pushHorizontalMargin(*this, margin);
}

}  // namespace radio
