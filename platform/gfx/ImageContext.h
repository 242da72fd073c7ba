#pragma once

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/Path.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

typedef struct _cairo cairo_t;

namespace gfx {

enum class BlendMode { Normal, Multiply, Screen, Overlay, Darken, Lighten, Clear, Copy, SourceIn, SourceAtop, DestinationOut };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

// A bitmap to draw into: its size in points, a scale (pixels per point), top
// left origin with y growing down. Drawing takes the current fill and stroke
// colours, line settings, alpha, blend mode, shadow and clip; saveState and
// restoreState keep and bring back all of them. The current path is kept in
// device space as it is built, so a change of transform afterwards does not
// move it.
class ImageContext {
public:
    // An opaque context has no alpha and starts black; a clear one starts clear.
    ImageContext(Size size, bool opaque, double scale);
    ~ImageContext();
    // The image a context of that size would give after `draw`, drawn only
    // when its pixels are first needed (see Image::drawnWhenNeeded): its
    // size is known at once. The drawing may run later and on another
    // thread, so it uses only what it holds.
    static ImagePtr drawnWhenNeeded(Size size, bool opaque, double scale, std::function<void(ImageContext&)> draw);
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    bool isOpaque() const { return opaque_; }

    void saveState();
    void restoreState();

    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    AffineTransform transform() const;  // user space to points

    void setFillColor(const Color& c);
    void setStrokeColor(const Color& c);
    void setLineWidth(double w);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setLineDash(double phase, const std::vector<double>& lengths);
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    // The offset is in points of the bitmap (the transform does not turn it);
    // blur is the shadow's softness in points. No colour: a third-black shadow.
    void setShadow(Size offset, double blur, std::optional<Color> color = std::nullopt);
    void clearShadow();

    // The current path.
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point end, Point c1, Point c2);
    // Clockwise turns clockwise on screen, as in Path.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    void addPath(const Path& path);
    void closePath();
    bool isPathEmpty() const;
    // Fill and stroke use up the current path.
    void fillPath(bool evenOdd = false);
    void strokePath();
    void clip(bool evenOdd = false);  // intersects the clip with the current path

    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void clearRect(const Rect& r);  // back to clear (black in an opaque context)
    void fillEllipse(const Rect& r);
    void fill(const Path& p, bool evenOdd = false);
    void stroke(const Path& p);
    void clipToRect(const Rect& r);
    // Only where the mask, stretched over the rectangle, lets through (its
    // alpha, or its luminance when it is opaque throughout); nothing
    // outside the rectangle. Bottom-up lays the mask's first row at the
    // rectangle's bottom edge, as the platform's raw bitmap calls do, so that
    // code which flips the context first still sees it upright.
    void clipToMask(const Rect& r, const ImagePtr& mask, bool bottomUp = false);

    // The image upright in the rectangle; bottom-up as for clipToMask.
    void drawImage(const ImagePtr& image, const Rect& r, bool bottomUp = false);
    // Fills the clip with a gradient between two points; locations default
    // to an even spread.
    void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point start, Point end,
                            bool extendBefore = false, bool extendAfter = false);

    // The bitmap as it stands, at the context's scale.
    ImagePtr image() const;
    // The same without a copy, for the end of drawing: the image takes the
    // bitmap over and the context is left empty (size zero, its first state).
    ImagePtr takeImage();

    // For gfx's own drawing (text): runs a drawing step with the current
    // alpha, blend mode, shadow and mask applied.
    void draw(const std::function<void(cairo_t*)>& step);
    cairo_t* cairoContext() const;

private:
    void openSurface();
    void closeSurface();
    struct State;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Size size_;
    double scale_;
    bool opaque_;
};

}  // namespace gfx
