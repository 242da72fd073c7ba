#pragma once

#include "base/Value.h"
#include "gfx/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class View;

enum class BarButtonItemStyle { Plain, Done };

// A button of a navigation bar: a title or an image that the bar shows as
// a button, or a custom view of the item's own.
class BarButtonItem : public base::Object {
public:
    static std::shared_ptr<BarButtonItem> withTitle(std::string title, std::function<void(BarButtonItem&)> action = {});
    static std::shared_ptr<BarButtonItem> withImage(gfx::ImagePtr image, std::function<void(BarButtonItem&)> action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    std::string className() const override { return "BarButtonItem"; }

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> t) { title_ = std::move(t); }
    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr i) { image_ = std::move(i); }
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> v) { customView_ = std::move(v); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle s) { style_ = s; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    const std::optional<std::string>& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::optional<std::string> l) { accessibilityLabel_ = std::move(l); }
    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }

    // What a press does (not for custom views, whose controls act).
    std::function<void(BarButtonItem&)> action;
    // A press of the bar's button for this item, when it is enabled.
    void press();

private:
    std::optional<std::string> title_;
    gfx::ImagePtr image_;
    std::shared_ptr<View> customView_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    bool enabled_ = true;
    std::optional<std::string> accessibilityLabel_;
    long tag_ = 0;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

}  // namespace ui
