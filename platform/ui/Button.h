#pragma once

#include "gfx/AttributedString.h"
#include "gfx/Image.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <map>
#include <optional>
#include <string>

namespace ui {

enum class ButtonType { Custom, System };

// A control with a title and an image per state. A state without its own
// value shows the normal state's; while highlighted (a finger on it) such
// a button shows its image and background image darkened, unless
// adjustsImageWhenHighlighted is turned off.
class Button : public Control {
    UI_VIEW_CLASS(Button)
public:
    Button();
    static std::shared_ptr<Button> withType(ButtonType type);
    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, unsigned state = ControlState::Normal);
    std::optional<std::string> titleForState(unsigned state) const;
    void setAttributedTitle(std::optional<gfx::AttributedString> title, unsigned state = ControlState::Normal);
    std::optional<gfx::AttributedString> attributedTitleForState(unsigned state) const;
    void setTitleColor(std::optional<gfx::Color> color, unsigned state = ControlState::Normal);
    gfx::Color titleColorForState(unsigned state) const;
    void setImage(gfx::ImagePtr image, unsigned state = ControlState::Normal);
    gfx::ImagePtr imageForState(unsigned state) const;
    void setBackgroundImage(gfx::ImagePtr image, unsigned state = ControlState::Normal);
    gfx::ImagePtr backgroundImageForState(unsigned state) const;

    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    gfx::ImagePtr currentImage() const { return imageForState(state()); }
    gfx::Color currentTitleColor() const { return titleColorForState(state()); }

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    gfx::EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(gfx::EdgeInsets e);
    gfx::EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(gfx::EdgeInsets e);
    gfx::EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(gfx::EdgeInsets e);
    bool adjustsImageWhenHighlighted() const { return adjustsImage_; }
    void setAdjustsImageWhenHighlighted(bool a);
    // How much of its colour a highlighted image keeps.
    static constexpr double kHighlightedImageBrightness = 2.0 / 3.0;
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool s) { showsTouch_ = s; }

    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;
    void tintColorDidChange() override;

protected:
    void stateDidChange() override;
    bool defaultIsAccessibilityElement() const override { return true; }
    std::optional<std::string> defaultAccessibilityLabel() const override;
    std::uint64_t defaultAccessibilityTraits() const override;

private:
    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& m, unsigned state);
    void refresh();
    // What the state shows of an image map: its own image, else the
    // fallback's, darkened while highlighted when images are adjusted.
    gfx::ImagePtr shownImage(const std::map<unsigned, gfx::ImagePtr>& images, unsigned state,
                             std::pair<gfx::ImagePtr, gfx::ImagePtr>& darkened) const;
    gfx::Size titleSize() const;
    gfx::Size imageSize() const;

    ButtonType type_ = ButtonType::Custom;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, gfx::AttributedString> attributedTitles_;
    std::map<unsigned, gfx::Color> titleColors_;
    std::map<unsigned, gfx::ImagePtr> images_;
    std::map<unsigned, gfx::ImagePtr> backgroundImages_;
    gfx::EdgeInsets contentInsets_;
    gfx::EdgeInsets imageInsets_;
    gfx::EdgeInsets titleInsets_;
    bool adjustsImage_ = true;
    // The last image darkened, and what it became (image, background).
    mutable std::pair<gfx::ImagePtr, gfx::ImagePtr> darkenedImage_;
    mutable std::pair<gfx::ImagePtr, gfx::ImagePtr> darkenedBackground_;
    bool showsTouch_ = false;
};

}  // namespace ui
