#pragma once

#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/Path.h"
#include "ui/Animation.h"
#include "ui/ScreenActivity.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class ImageContext;
}

namespace ui {

class Layer;

// Who draws a layer's content (a view for its own layer).
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;
    virtual void drawLayer(Layer& layer, gfx::ImageContext& context) = 0;
};

// A layer: geometry (bounds, position, anchor point, transform), looks
// (opacity, background, corners, border, shadow, mask), sublayers and keyed
// animations. Every view has one and keeps its geometry in it.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> make() { return std::make_shared<Layer>(); }
    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    virtual std::string className() const { return "Layer"; }

    gfx::Rect bounds() const { return bounds_; }
    void setBounds(const gfx::Rect& b) { bounds_ = b; }
    gfx::Point position() const { return position_; }
    void setPosition(gfx::Point p) { position_ = p; }
    gfx::Point anchorPoint() const { return anchor_; }
    void setAnchorPoint(gfx::Point p) { anchor_ = p; }
    const gfx::Transform3D& transform() const { return transform_; }
    void setTransform(const gfx::Transform3D& t) { transform_ = t; }
    double zPosition() const { return zPosition_; }
    void setZPosition(double z) { zPosition_ = z; }
    // The box of the transformed bounds in the superlayer; setting it sets
    // bounds and position (meant for an identity transform).
    gfx::Rect frame() const;
    void setFrame(const gfx::Rect& f);
    // The transform that takes this layer's bounds to the superlayer's space.
    gfx::AffineTransform transformToSuperlayer() const;

    double opacity() const { return opacity_; }
    void setOpacity(double o) { opacity_ = o; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }
    const std::optional<gfx::Color>& backgroundColor() const { return background_; }
    void setBackgroundColor(std::optional<gfx::Color> c) { background_ = std::move(c); }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) { masksToBounds_ = m; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }
    const gfx::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const gfx::Color& c) { borderColor_ = c; }
    const gfx::Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const gfx::Color& c) { shadowColor_ = c; }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o) { shadowOpacity_ = o; }
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size s) { shadowOffset_ = s; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { shadowRadius_ = r; }
    const std::optional<gfx::Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<gfx::Path> p) { shadowPath_ = std::move(p); }
    const gfx::ImagePtr& contents() const { return contents_; }
    void setContents(gfx::ImagePtr image) { contents_ = std::move(image); }
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double s) { contentsScale_ = s; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    bool isDoubleSided() const { return doubleSided_; }
    void setDoubleSided(bool d) { doubleSided_ = d; }

    // The mask: only where its content (alpha) is shows.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);

    // Whether any of it can be seen now: in a window's tree, not hidden
    // there, and not wholly outside what clips it or the window.
    bool canBeSeen() const;

    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void removeFromSuperlayer();
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }

    LayerDelegate* delegate() const { return delegate_; }
    void setDelegate(LayerDelegate* d) { delegate_ = d; }

    // Keyed animations. A key already in use stops its animation unfinished
    // first; an empty key gets a key of its own.
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;  // in the order added

    // Draws the layer and its sublayers (the mask and transforms included)
    // into the context, in the context's current space.
    void renderInContext(gfx::ImageContext& context);

protected:
    // Subclasses draw their own content here (after the background).
    virtual void drawContent(gfx::ImageContext& context);

private:
    struct Running {
        std::string key;
        std::shared_ptr<Animation> animation;
        base::TaskHandle startTask;
        base::TaskHandle stopTask;
        bool started = false;
        ScreenActivity::Token moving;  // while one that ends runs
    };
    void stopRunning(std::size_t index, bool finished);
    void attachSublayer(const std::shared_ptr<Layer>& layer);

    gfx::Rect bounds_;
    gfx::Point position_;
    gfx::Point anchor_{0.5, 0.5};
    gfx::Transform3D transform_;
    double zPosition_ = 0;
    double opacity_ = 1;
    bool hidden_ = false;
    std::optional<gfx::Color> background_;
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    double borderWidth_ = 0;
    gfx::Color borderColor_ = gfx::Color::black();
    gfx::Color shadowColor_ = gfx::Color::black();
    double shadowOpacity_ = 0;
    gfx::Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::optional<gfx::Path> shadowPath_;
    gfx::ImagePtr contents_;
    double contentsScale_ = 1;
    std::string name_;
    bool doubleSided_ = true;
    bool needsDisplay_ = false;
    std::shared_ptr<Layer> mask_;
    Layer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    LayerDelegate* delegate_ = nullptr;
    std::vector<Running> animations_;
    std::uint64_t nextAnonymousKey_ = 1;
};

}  // namespace ui
