/*
 * Keeps a button's titles, colours and images in maps keyed by control state and shows the current
 * state's values in a label, an image view and the layer's contents. The setters of those maps
 * store or erase one entry and call refresh(), which looks up what the state shows, hands it on
 * and asks for layout; a change of state or tint takes the same path. layoutSubviews() then places
 * image and title by their measured sizes, and sizeThatFits() adds up the same sizes. The property
 * table lets interface values set the button up by property name.
 */
#include "ui/Button.h"

#include "ui/InterfaceValues.h"

#include "gfx/ImageFilters.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Only single states have names here, so a dictionary cannot give a value for a combination such
// as selected and highlighted.
std::optional<unsigned> stateNamed(const std::string& s) {
    if (s == "normal") return ControlState::Normal;
    if (s == "highlighted") return ControlState::Highlighted;
    if (s == "selected") return ControlState::Selected;
    if (s == "disabled") return ControlState::Disabled;
    return std::nullopt;
}

// Values per state: a plain value is the normal state's; a dictionary
// gives them by state name.
template <class F>
base::ErrorPtr perState(const char* name, const base::Value& v, F set) {
    // A localized text can be a dictionary too, so it is ruled out first; otherwise its keys would
    // be taken for state names.
    if (v.isDictionary() && !InterfaceValues::isLocalizedText(v)) {
        for (const auto& key : v.keys()) {
            auto state = stateNamed(key);
            // The first unknown state name or unreadable value ends the loop with an error about
            // the whole dictionary; entries set before it stay set.
            if (!state || !set(v[key], *state)) return InterfaceValues::badValue(name, v);
        }
        return nullptr;
    }
    if (!set(v, ControlState::Normal)) return InterfaceValues::badValue(name, v);
    return nullptr;
}
}  // namespace

UI_DEFINE_VIEW_CLASS(Button, Control,
    cls.property<Button>("title", [](Button& b, const base::Value& v) {
        return perState("title", v, [&](const base::Value& x, unsigned s) {
            auto text = InterfaceValues::text(x);
            if (!text) return false;
            b.setTitle(*text, s);
            return true;
        });
    });
    cls.property<Button>("buttonType", [](Button& b, const base::Value& v) -> base::ErrorPtr {
        auto t = v.string();
        // A value that is not a string gives an empty optional, which equals neither name and so
        // ends as a bad value.
        if (t == std::optional<std::string>("system")) b.type_ = ButtonType::System;
        else if (t == std::optional<std::string>("custom")) b.type_ = ButtonType::Custom;
        else return InterfaceValues::badValue("buttonType", v);
        // The type decides the fallback title colour, so the label has to be updated.
        b.refresh();
        return nullptr;
    });
    cls.property<Button>("titleColor", [](Button& b, const base::Value& v) {
        return perState("titleColor", v, [&](const base::Value& x, unsigned s) {
            auto c = InterfaceValues::color(x);
            if (!c) return false;
            b.setTitleColor(*c, s);
            return true;
        });
    });
    cls.property<Button>("image", [](Button& b, const base::Value& v) {
        return perState("image", v, [&](const base::Value& x, unsigned s) {
            auto img = InterfaceValues::image(x);
            if (!img) return false;
            b.setImage(*img, s);
            return true;
        });
    });
    cls.property<Button>("backgroundImage", [](Button& b, const base::Value& v) {
        return perState("backgroundImage", v, [&](const base::Value& x, unsigned s) {
            auto img = InterfaceValues::image(x);
            if (!img) return false;
            b.setBackgroundImage(*img, s);
            return true;
        });
    });
    cls.property<Button>("font", [](Button& b, const base::Value& v) -> base::ErrorPtr {
        auto f = InterfaceValues::font(v);
        if (!f) return InterfaceValues::badValue("font", v);
        b.titleLabel()->setFont(*f);
        return nullptr;
    });
    cls.property<Button>("imageEdgeInsets", [](Button& b, const base::Value& v) -> base::ErrorPtr {
        auto e = InterfaceValues::insets(v);
        if (!e) return InterfaceValues::badValue("imageEdgeInsets", v);
        b.setImageEdgeInsets(*e);
        return nullptr;
    });
    cls.property<Button>("titleEdgeInsets", [](Button& b, const base::Value& v) -> base::ErrorPtr {
        auto e = InterfaceValues::insets(v);
        if (!e) return InterfaceValues::badValue("titleEdgeInsets", v);
        b.setTitleEdgeInsets(*e);
        return nullptr;
    });
    cls.property<Button>("contentEdgeInsets", [](Button& b, const base::Value& v) -> base::ErrorPtr {
        auto e = InterfaceValues::insets(v);
        if (!e) return InterfaceValues::badValue("contentEdgeInsets", v);
        b.setContentEdgeInsets(*e);
        return nullptr;
    });
    cls.property<Button>("adjustsImageWhenHighlighted", [](Button& b, const base::Value& v) -> base::ErrorPtr {
        auto x = v.boolean();
        if (!x) return InterfaceValues::badValue("adjustsImageWhenHighlighted", v);
        b.setAdjustsImageWhenHighlighted(*x);
        return nullptr;
    });
)

Button::Button() : titleLabel_(View::make<Label>()), imageView_(View::make<ImageView>()) {
    titleLabel_->setFont(gfx::Font::systemFont(15));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setLineBreakMode(gfx::LineBreakMode::TruncatingMiddle);
    // The button itself is the accessibility element and takes its label from the title, so the
    // inner label must not be a second one.
    titleLabel_->setIsAccessibilityElement(false);
    addSubview(imageView_);
    addSubview(titleLabel_);
    refresh();
}

std::shared_ptr<Button> Button::withType(ButtonType type) {
    auto b = View::make<Button>();
    b->type_ = type;
    // The constructor has already refreshed as Custom; this second pass gives a System button its
    // tint-coloured title.
    b->refresh();
    return b;
}

template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& m, unsigned state) {
    // The exact state wins, then its parts in the order disabled, selected, highlighted, then
    // normal. With values for normal, selected and highlighted, the state selected and highlighted
    // finds no exact entry and gets the selected one.
    if (auto it = m.find(state); it != m.end()) return it->second;
    // A combined state falls back to its parts, then to normal.
    for (unsigned part : {ControlState::Disabled, ControlState::Selected, ControlState::Highlighted})
        if (state & part)
            if (auto it = m.find(part); it != m.end()) return it->second;
    if (auto it = m.find(ControlState::Normal); it != m.end()) return it->second;
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    // No title erases the entry, so the state falls back again; an empty string is stored and
    // hides the fallback.
    if (title) titles_[state] = *title;
    else titles_.erase(state);
    refresh();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
    // Attributed titles go first, fallbacks included: one set for normal also hides a plain title
    // set for highlighted.
    if (auto a = lookup(attributedTitles_, state)) return a->string();
    return lookup(titles_, state);
}

void Button::setAttributedTitle(std::optional<gfx::AttributedString> title, unsigned state) {
    if (title) attributedTitles_[state] = *title;
    else attributedTitles_.erase(state);
    refresh();
}

std::optional<gfx::AttributedString> Button::attributedTitleForState(unsigned state) const {
    return lookup(attributedTitles_, state);
}

void Button::setTitleColor(std::optional<gfx::Color> color, unsigned state) {
    if (color) titleColors_[state] = *color;
    else titleColors_.erase(state);
    refresh();
}

gfx::Color Button::titleColorForState(unsigned state) const {
    if (auto c = lookup(titleColors_, state)) return *c;
    // Reached only when neither the state, its parts nor normal has a colour.
    return type_ == ButtonType::System ? tintColor() : gfx::Color::whiteColor();
}

void Button::setImage(gfx::ImagePtr image, unsigned state) {
    // A null image removes the entry, so the map holds no null that would stop the fallback in
    // lookup().
    if (image) images_[state] = std::move(image);
    else images_.erase(state);
    refresh();
}

gfx::ImagePtr Button::imageForState(unsigned state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setBackgroundImage(gfx::ImagePtr image, unsigned state) {
    if (image) backgroundImages_[state] = std::move(image);
    else backgroundImages_.erase(state);
    refresh();
}

gfx::ImagePtr Button::backgroundImageForState(unsigned state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

void Button::setContentEdgeInsets(gfx::EdgeInsets e) {
    contentInsets_ = e;
    // Content insets count in sizeThatFits(), so the intrinsic size must be invalidated too, which
    // refresh() does; image and title insets only shift frames and need no more than a layout.
    refresh();
}

void Button::setImageEdgeInsets(gfx::EdgeInsets e) {
    imageInsets_ = e;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(gfx::EdgeInsets e) {
    titleInsets_ = e;
    setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool a) {
    if (adjustsImage_ == a) return;
    adjustsImage_ = a;
    refresh();
}

gfx::ImagePtr Button::shownImage(const std::map<unsigned, gfx::ImagePtr>& images, unsigned state,
                                 std::pair<gfx::ImagePtr, gfx::ImagePtr>& darkened) const {
    gfx::ImagePtr image = lookup(images, state).value_or(nullptr);
    if (!image || !(state & ControlState::Highlighted) || !adjustsImage_) return image;
    // An image of the highlighted state's own is shown as it is.
    for (const auto& [s, own] : images)
        if ((s & ControlState::Highlighted) && (s & state) == s && own == image) return image;
    // Filtering is repeated only when the source image changes, since refresh() runs on every
    // state change. Image and background have a pair each, so that they do not push each other
    // out.
    if (darkened.first != image) darkened = {image, gfx::ImageFilters::darkened(image, kHighlightedImageBrightness)};
    return darkened.second;
}

void Button::stateDidChange() { refresh(); }

void Button::tintColorDidChange() { refresh(); }

void Button::refresh() {
    const unsigned s = state();
    if (auto a = attributedTitleForState(s))
        titleLabel_->setAttributedText(*a);
    else
        titleLabel_->setText(titleForState(s).value_or(""));
    titleLabel_->setTextColor(titleColorForState(s));
    imageView_->setImage(shownImage(images_, s, darkenedImage_));
    // The background is the layer's own contents, not a subview, so it takes no part in the layout
    // of image and title.
    layer()->setContents(shownImage(backgroundImages_, s, darkenedBackground_));
    setNeedsLayout();
    invalidateIntrinsicContentSize();
}

gfx::Size Button::titleSize() const {
    // An empty title takes no room, which leaves the image centred alone.
    if (titleLabel_->text().empty()) return {0, 0};
    return titleLabel_->sizeThatFits({0, 0});
}

gfx::Size Button::imageSize() const {
    auto img = imageView_->image();
    return img ? img->size() : gfx::Size{0, 0};
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    // Image and title side by side, centred in the content rectangle; each
    // moved by its own insets.
    const gfx::Rect content = bounds().inset(contentInsets_);
    const gfx::Size is = imageSize();
    gfx::Size ts = titleSize();
    // The image keeps its size and the title gets the rest. In a content width of 100, an image of
    // 30 cuts a title of 90 to 70; a title of 40 stays whole, and the pair starts 15 from the
    // left. An image wider than the content leaves the title a width of 0, not a negative one.
    ts.width = std::min(ts.width, std::max(0.0, content.width() - is.width));
    const double total = is.width + ts.width;
    const double x0 = content.midX() - total / 2;
    gfx::Rect imageFrame(x0, content.midY() - is.height / 2, is.width, is.height);
    gfx::Rect titleFrame(x0 + is.width, content.midY() - ts.height / 2, ts.width, ts.height);
    imageView_->setFrame(imageFrame.inset(imageInsets_).offsetBy(0, 0));
    titleLabel_->setFrame(titleFrame.inset(titleInsets_));
}

gfx::Size Button::sizeThatFits(gfx::Size) const {
    // The proposed size is ignored, and image and title insets are not counted. An image 20 wide,
    // a title 50 wide and content insets of 10 left and right make 90.
    const gfx::Size is = imageSize(), ts = titleSize();
    double w = is.width + ts.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom;
    // The minimum includes the content insets: a title 18 high with 4 above and below makes 26,
    // raised to 30. A System button with only an image does not get it.
    if (type_ == ButtonType::System && ts.height > 0) h = std::max(h, 30.0);
    return {w, h};
}

gfx::Size Button::intrinsicContentSize() const { return sizeThatFits({}); }

std::optional<std::string> Button::defaultAccessibilityLabel() const {
    auto t = currentTitle();
    if (t && !t->empty()) return t;
    // A button with only an image has no default label.
    return std::nullopt;
}

std::uint64_t Button::defaultAccessibilityTraits() const {
    // Traits are bits and add up: a disabled, selected button reports all three.
    std::uint64_t t = AccessibilityTraits::Button;
    if (!isEnabled()) t |= AccessibilityTraits::NotEnabled;
    if (isSelected()) t |= AccessibilityTraits::Selected;
    return t;
}

}  // namespace ui
