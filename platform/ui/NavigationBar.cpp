/*
 * Rebuilds the bar's subviews from the top navigation item, places them and paints the background.
 * setItems hooks on_change of each item, so a change to an item in the list runs refresh, which
 * drops the old subviews, makes new ones from the top item and asks for layout. layoutSubviews
 * then sets positions only and keeps the sizes the views already have. The items are held as plain
 * pointers, so each must stay alive until setItems has replaced the list.
 */
#include "ui/NavigationBar.h"

#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

#include "gfx/ImageContext.h"

#include <algorithm>

namespace ui {

UI_DEFINE_VIEW_CLASS(NavigationBar, View)

namespace {
constexpr double kMargin = 8;
constexpr double kSpacing = 8;
}  // namespace

NavigationBar::NavigationBar() : titleLabel_(View::make<Label>()) {
    setAutoresizingMask(Autoresizing::FlexibleWidth);
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes a) {
    titleAttributes_ = std::move(a);
    refresh();
}

// The old hooks come off before the new ones go on, so an item in both lists ends up hooked. The
// old items are written to here and must still be alive.
void NavigationBar::setItems(std::vector<NavigationItem*> items) {
    for (auto* i : items_) i->on_change = nullptr;
    items_ = std::move(items);
    for (auto* i : items_) i->on_change = [this] { refresh(); };
    refresh();
}

// A custom view is used as it is; otherwise the item becomes a system button sized to its content.
// The button holds the item weakly, so a press after the item is gone does nothing.
std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    if (item->customView()) return item->customView();
    auto button = Button::withType(ButtonType::System);
    if (item->image()) button->setImage(item->image());
    if (item->title()) button->setTitle(*item->title());
    button->setEnabled(item->isEnabled());
    if (item->accessibilityLabel()) button->setAccessibilityLabel(*item->accessibilityLabel());
    std::weak_ptr<BarButtonItem> weak = item;
    button->addTarget(this, [weak](Control&) {
        if (auto i = weak.lock()) i->press();
    }, ControlEvent::TouchUpInside);
    button->sizeToFit();
    return button;
}

void NavigationBar::refresh() {
    for (auto& v : left_) v->removeFromSuperview();
    for (auto& v : right_) v->removeFromSuperview();
    left_.clear();
    right_.clear();
    if (titleView_) titleView_->removeFromSuperview();
    titleView_.reset();
    // layoutSubviews reads the label's superview to tell whether a title is shown, so the label
    // comes out before it is known whether the new top has one.
    titleLabel_->removeFromSuperview();
    if (backButton_) backButton_->removeFromSuperview();
    backButton_.reset();

    NavigationItem* top = topItem();
    if (!top) return;
    for (auto& item : top->leftBarButtonItems())
        if (item) left_.push_back(viewForItem(item));
    // The back button joins left_, so it is placed and removed like the left items. A title on the
    // back item wins over the title of the item below, and "Back" is the last resort.
    if (left_.empty() && backItem() && !top->hidesBackButton()) {
        NavigationItem* back = backItem();
        std::string title = "Back";
        if (back->backBarButtonItem() && back->backBarButtonItem()->title()) title = *back->backBarButtonItem()->title();
        else if (!back->title().empty()) title = back->title();
        backButton_ = Button::withType(ButtonType::System);
        backButton_->setTitle(title);
        backButton_->setAccessibilityLabel(title);
        backButton_->addTarget(this, [this](Control&) {
            if (on_back) on_back();
        }, ControlEvent::TouchUpInside);
        backButton_->sizeToFit();
        left_.push_back(backButton_);
    }
    for (auto& item : top->rightBarButtonItems())
        if (item) right_.push_back(viewForItem(item));
    for (auto& v : left_) addSubview(v);
    for (auto& v : right_) addSubview(v);
    if (top->titleView()) {
        titleView_ = top->titleView();
        addSubview(titleView_);
    } else if (!top->title().empty()) {
        if (titleAttributes_.font) titleLabel_->setFont(*titleAttributes_.font);
        if (titleAttributes_.color) titleLabel_->setTextColor(*titleAttributes_.color);
        titleLabel_->setText(top->title());
        titleLabel_->sizeToFit();
        addSubview(titleLabel_);
    }
    setNeedsLayout();
}

bool NavigationBar::hidesWhatIsBehind() const { return !background_ || !background_->size().isEmpty(); }

void NavigationBar::draw(gfx::ImageContext& ctx, const gfx::Rect& rect) {
    // The bar reaches up under the status bar it stands against.
    gfx::Rect area = bounds();
    // A 44-high bar at y 20 under a top inset of 20 gets an area from -20, 64 high. The half point
    // allows for rounding; a bar at 0 or above is not extended.
    const double top = convertRect(bounds(), nullptr).minY();
    if (top > 0 && top <= Screen::main()->safeAreaInsets().top + 0.5) area = gfx::Rect(area.x(), area.y() - top, area.width(), area.height() + top);
    if (background_) {
        if (!background_->size().isEmpty()) ctx.drawImage(background_, area);
    } else {
        gfx::Color fill = barTint_.value_or(gfx::Color(0.97, 0.97, 0.97, 1));
        if (translucent_) fill = fill.withAlpha(fill.alpha() * 0.94);
        ctx.setFillColor(fill);
        ctx.fillRect(area);
    }
    // One device pixel: 0.5 at scale 2. A shadow image hangs below the area, while the default
    // line lies inside its bottom edge.
    const double line = 1 / ctx.scale();
    if (shadow_) {
        if (!shadow_->size().isEmpty())
            ctx.drawImage(shadow_, gfx::Rect(area.x(), area.maxY(), area.width(), shadow_->size().height));
    } else if (!background_) {
        ctx.setFillColor(gfx::Color(0, 0, 0, 0.3));
        ctx.fillRect(gfx::Rect(area.x(), area.maxY() - line, area.width(), line));
    }
}

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    const gfx::Rect b = bounds();
    auto place = [&](View& v, double x) {
        const gfx::Rect f = v.frame();
        v.setFrame(gfx::Rect(x, (b.height() - f.height()) / 2, f.width(), f.height()));
    };
    // In a 320-wide bar a 50-wide left item spans 8 to 58 and leaves x at 66. A 200-wide title
    // would be centred at 60, so it moves to 66 to clear the left items.
    double x = kMargin;
    for (auto& v : left_) {
        place(*v, x);
        x += v->frame().width() + kSpacing;
    }
    // Right items are placed from the edge inwards, so the first in the list stands rightmost.
    double right = b.width() - kMargin;
    for (auto& v : right_) {
        right -= v->frame().width();
        place(*v, right);
        right -= kSpacing;
    }
    View* title = titleView_ ? titleView_.get() : (titleLabel_->superview() ? titleLabel_.get() : nullptr);
    if (title) {
        const double w = title->frame().width();
        place(*title, std::max(x, (b.width() - w) / 2));
    }
}

}  // namespace ui
