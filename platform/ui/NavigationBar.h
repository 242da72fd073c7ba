#pragma once

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class Button;
class Label;
class NavigationItem;

// The font and colour of a navigation bar's title.
struct TitleTextAttributes {
    std::optional<gfx::Font> font;
    std::optional<gfx::Color> color;
};

// The bar at the top of a navigation controller: it shows the top item's
// title (or title view) and bar-button items, and a back button when there
// is an item below it and the top item has no left item of its own.
class NavigationBar : public View {
    UI_VIEW_CLASS(NavigationBar)
public:
    static constexpr double kHeight = 44;

    NavigationBar();

    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t) { translucent_ = t; }
    std::optional<gfx::Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<gfx::Color> c) { barTint_ = std::move(c); }
    const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(TitleTextAttributes a);
    const gfx::ImagePtr& backgroundImage() const { return background_; }
    void setBackgroundImage(gfx::ImagePtr image) { background_ = std::move(image); }
    const gfx::ImagePtr& shadowImage() const { return shadow_; }
    void setShadowImage(gfx::ImagePtr image) { shadow_ = std::move(image); }

    // The items, bottom first; the navigation controller keeps them in step
    // with its stack.
    void setItems(std::vector<NavigationItem*> items);
    NavigationItem* topItem() const { return items_.empty() ? nullptr : items_.back(); }
    NavigationItem* backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2]; }
    // The back button shown now, if any.
    const std::shared_ptr<Button>& backButton() const { return backButton_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    // What the back button does.
    std::function<void()> on_back;
    // Whether what lies behind the bar cannot be seen through it: unless an
    // empty background image makes it clear.
    bool hidesWhatIsBehind() const;

    void layoutSubviews() override;
    // The bar's background (its tint, or a light one when translucent, or
    // its background image), reaching up under the status bar, and its
    // shadow line at the bottom.
    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;

private:
    void refresh();
    std::shared_ptr<View> viewForItem(const std::shared_ptr<class BarButtonItem>& item);

    bool translucent_ = true;
    std::optional<gfx::Color> barTint_;
    TitleTextAttributes titleAttributes_;
    gfx::ImagePtr background_;
    gfx::ImagePtr shadow_;
    std::vector<NavigationItem*> items_;
    std::vector<std::shared_ptr<View>> left_, right_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
};

}  // namespace ui
