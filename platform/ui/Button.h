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
// value shows the normal state's.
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
    void setAdjustsImageWhenHighlighted(bool a) { adjustsImage_ = a; }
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
    bool showsTouch_ = false;
};

}  // namespace ui
