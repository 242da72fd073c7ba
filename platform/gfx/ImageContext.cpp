/*
 * Draws 2D graphics with cairo straight into the words of a premultiplied bitmap and hands the
 * result out as an Image. The drawing state is split: cairo's context keeps the transform, clip,
 * line settings and path, while a parallel stack keeps colours, alpha, blend mode, shadow and
 * mask; saving and restoring move both together. Fills, strokes, images and gradients pass through
 * draw(), which paints directly or builds a separate layer first when alpha, a shadow or a mask is
 * set. The bitmap must outlive the cairo surface laid over it, and the surface is flushed before
 * the words are read.
 */
#include "gfx/ImageContext.h"

#include "gfx/ImageFilters.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx {

namespace {

// A counted reference to a cairo surface.
class SurfaceRef {
public:
    SurfaceRef() = default;
    // Takes over the caller's reference, so the caller must not destroy the surface as well.
    explicit SurfaceRef(cairo_surface_t* adopted) : s_(adopted) {}
    SurfaceRef(const SurfaceRef& o) : s_(o.s_ ? cairo_surface_reference(o.s_) : nullptr) {}
    SurfaceRef& operator=(const SurfaceRef& o) {
        if (this != &o) {
            // The old surface leaves with the temporary, after this object already holds the new
            // one.
            SurfaceRef copy(o);
            std::swap(s_, copy.s_);
        }
        return *this;
    }
    ~SurfaceRef() {
        if (s_) cairo_surface_destroy(s_);
    }
    cairo_surface_t* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }

private:
    cairo_surface_t* s_ = nullptr;
};

// The switch has no default, so a compiler that warns about switches can point out an enumerator
// added later. The return below it only serves values outside the enum.
cairo_operator_t cairoOperator(BlendMode m) {
    switch (m) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    }
    return CAIRO_OPERATOR_OVER;
}

// Keeps drawn words alive for as long as a cairo surface reads them.
const cairo_user_data_key_t kBitmapKey{};

// A premultiplied cairo surface of an image's pixels. The words of a drawn
// image go to cairo as they are: straight pixels worked out from them and
// premultiplied again give the same words back. An opaque drawing's words
// carry no alpha, so those take the long way.
SurfaceRef surfaceOf(const Image& image) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    if (const auto& bitmap = image.premultiplied(); bitmap && !bitmap->isOpaque()) {
        // cairo's call takes non-const data, but surfaces made here are used only as sources, so
        // the shared words are not written.
        auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap->words()));
        cairo_surface_t* s = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, w, h, w * 4);
        // The surface may outlive the image, so it carries its own heap-held share of the bitmap.
        // cairo runs the deleter when the surface's last reference goes.
        auto* keep = new std::shared_ptr<const PremultipliedBitmap>(bitmap);
        if (cairo_surface_set_user_data(s, &kBitmapKey, keep,
                                        [](void* p) { delete static_cast<std::shared_ptr<const PremultipliedBitmap>*>(p); }) ==
            CAIRO_STATUS_SUCCESS)
            return SurfaceRef(s);
        // Without the attached share nothing would keep the words alive, so this surface is
        // dropped and the pixels are copied below instead.
        delete keep;
        cairo_surface_destroy(s);
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // cairo chooses the row length in bytes, so rows are found through the stride and not through
    // the width.
    const int stride = cairo_image_surface_get_stride(s);
    const std::vector<Pixel>& pixels = image.pixels();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        const Pixel* from = pixels.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x) {
            const Pixel p = from[x];
            const std::uint32_t a = p.a;
            // Adding 127 before the division rounds to the nearest value: 201 at alpha 128 is
            // 25728, and (25728 + 127) / 255 gives 101, where plain division would give 100.
            const std::uint32_t r = (p.r * a + 127) / 255, g = (p.g * a + 127) / 255, b = (p.b * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Tells cairo that the pixels changed behind its back; it may otherwise use what it had
    // cached.
    cairo_surface_mark_dirty(s);
    return SurfaceRef(s);
}

void setSource(cairo_t* cr, const Color& c) {
    if (c.isPattern() && c.patternImage() && c.patternImage()->pixelWidth() > 0) {
        const auto& img = *c.patternImage();
        SurfaceRef s = surfaceOf(img);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(s.get());
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        // A pattern matrix maps user space to pattern pixels, the reverse of a drawing transform.
        // An image 20 pixels wide at scale 2 therefore repeats every 10 points.
        cairo_matrix_init_scale(&m, img.scale(), img.scale());
        cairo_pattern_set_matrix(p, &m);
        cairo_set_source(cr, p);
        // The context holds its own reference to the pattern, and the pattern one to the surface,
        // so both local references can go.
        cairo_pattern_destroy(p);
        return;
    }
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
}

}  // namespace

// The state that cairo_save does not cover. Copying it shares the mask surface by reference, which
// works because clipToMask puts a new surface in place and never draws into an existing one.
struct ImageContext::State {
    Color fill = Color::black();
    Color stroke = Color::black();
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
    bool shadow = false;
    Size shadowOffset;
    double shadowBlur = 0;
    Color shadowColor = Color(0, 0, 0, 1.0 / 3);
    SurfaceRef mask;  // A8, device space
};

struct ImageContext::Impl {
    // The words drawn into; the surface draws straight into them.
    std::unique_ptr<PremultipliedBitmap> bitmap;
    // Raw pointers that Impl does not release itself; closeSurface must run before the bitmap
    // goes.
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int pixelWidth = 0, pixelHeight = 0;
    // Never empty: it starts with one state, restoreState refuses to pop the last, and takeImage
    // resets it to one. state() relies on this.
    std::vector<State> stack{State{}};
    State& state() { return stack.back(); }
};

namespace {
// Pixels for a length in points; a length that is no number or beyond any
// bitmap gives none.
int pixelsFor(double points, double scale) {
    // Partial pixels round up, so 20.4 gives 21, but the small subtraction keeps rounding noise
    // from adding a pixel: 20.0000000001 gives 20.
    const double p = std::ceil(points * scale - 1e-9);
    return std::isfinite(p) && p > 0 && p <= 32768 ? int(p) : 0;
}
}  // namespace

// The test `scale > 0` is also false for NaN, so a scale that makes no sense becomes 1. The pixel
// size is worked out from the corrected scale_, not from the argument.
ImageContext::ImageContext(Size size, bool opaque, double scale)
    : impl_(std::make_unique<Impl>()), size_(size), scale_(scale > 0 ? scale : 1), opaque_(opaque) {
    impl_->pixelWidth = pixelsFor(size.width, scale_);
    impl_->pixelHeight = pixelsFor(size.height, scale_);
    impl_->bitmap = PremultipliedBitmap::make(impl_->pixelWidth, impl_->pixelHeight, opaque);
    if (impl_->bitmap) openSurface();
    // Without a bitmap no surface was opened, so the null test has to come before the status call.
    if (!impl_->bitmap || cairo_surface_status(impl_->surface) != CAIRO_STATUS_SUCCESS) {
        // No memory for a bitmap that large, or more than cairo draws: an
        // empty context.
        closeSurface();
        impl_->pixelWidth = impl_->pixelHeight = 0;
        // Replaced only after closeSurface, because the failed surface still pointed at the old
        // bitmap's words.
        impl_->bitmap = PremultipliedBitmap::make(0, 0, opaque);
        openSurface();
    }
}

ImagePtr ImageContext::drawnWhenNeeded(Size size, bool opaque, double scale, std::function<void(ImageContext&)> draw) {
    // The same correction and rounding as in the constructor, so that the size announced now
    // matches the bitmap drawn later.
    if (!(scale > 0)) scale = 1;
    const int width = pixelsFor(size.width, scale), height = pixelsFor(size.height, scale);
    // The closure holds copies of the values and owns the draw function, so it refers to nothing
    // in this call's frame when it runs.
    return Image::drawnWhenNeeded(width, height, scale, [size, opaque, scale, draw = std::move(draw)] {
        ImageContext context(size, opaque, scale);
        if (draw) draw(context);
        return context.takeImage()->premultiplied();
    });
}

// Needs impl_->bitmap and the pixel size to be set and to agree: rows are taken as packed, four
// bytes a pixel. The base scale makes user space points, so at scale 2 the point (10, 5) lands on
// pixel (20, 10).
void ImageContext::openSurface() {
    const int w = impl_->pixelWidth, h = impl_->pixelHeight;
    auto* data = reinterpret_cast<unsigned char*>(impl_->bitmap->words());
    impl_->surface = cairo_image_surface_create_for_data(data, opaque_ ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h, w * 4);
    impl_->cr = cairo_create(impl_->surface);
    cairo_scale(impl_->cr, scale_, scale_);
    // cairo's own default width is 2.
    cairo_set_line_width(impl_->cr, 1);
    cairo_set_miter_limit(impl_->cr, 10);
}

// Clearing the pointers makes a second call harmless and lets openSurface start afresh.
void ImageContext::closeSurface() {
    if (impl_->cr) cairo_destroy(impl_->cr);
    if (impl_->surface) cairo_surface_destroy(impl_->surface);
    impl_->cr = nullptr;
    impl_->surface = nullptr;
}

// The destructor's body runs before impl_ is destroyed, so cairo lets go of the words while they
// still exist.
ImageContext::~ImageContext() { closeSurface(); }

cairo_t* ImageContext::cairoContext() const { return impl_->cr; }

// Both halves of the state are pushed together; the current path belongs to neither and is not
// saved.
void ImageContext::saveState() {
    cairo_save(impl_->cr);
    impl_->stack.push_back(impl_->state());
}

void ImageContext::restoreState() {
    // A restore without a matching save is ignored. Passing it on would put the cairo context into
    // an error state, after which it draws nothing.
    if (impl_->stack.size() <= 1) return;
    cairo_restore(impl_->cr);
    impl_->stack.pop_back();
}

// These apply in user space, ahead of what is already set: translate(10, 0) and then scaleBy(2, 2)
// take (1, 1) to (12, 2).
void ImageContext::translate(double dx, double dy) { cairo_translate(impl_->cr, dx, dy); }
void ImageContext::scaleBy(double sx, double sy) { cairo_scale(impl_->cr, sx, sy); }
void ImageContext::rotate(double r) { cairo_rotate(impl_->cr, r); }

void ImageContext::concat(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(impl_->cr, &m);
}

AffineTransform ImageContext::transform() const {
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    // cairo's matrix ends in pixels, so the base scale is divided out again. A new context at
    // scale 2 gives the identity here.
    return AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}.concat(AffineTransform::makeScale(1 / scale_, 1 / scale_));
}

// Colours wait in the state because cairo has a single source for both filling and stroking;
// fillPath and strokePath set it when they draw.
void ImageContext::setFillColor(const Color& c) { impl_->state().fill = c; }
void ImageContext::setStrokeColor(const Color& c) { impl_->state().stroke = c; }
// cairo applies the transform to the width when it strokes, not at this call, so a later scaleBy
// also thickens the line.
void ImageContext::setLineWidth(double w) { cairo_set_line_width(impl_->cr, w); }

void ImageContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(impl_->cr, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                  : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
}

void ImageContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(impl_->cr, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                   : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
}

void ImageContext::setLineDash(double phase, const std::vector<double>& lengths) {
    // An empty list gives a count of zero, which turns dashing off.
    cairo_set_dash(impl_->cr, lengths.data(), int(lengths.size()), phase);
}

// Anything below 1 sends later drawing through a layer in draw().
void ImageContext::setAlpha(double alpha) { impl_->state().alpha = std::clamp(alpha, 0.0, 1.0); }
void ImageContext::setBlendMode(BlendMode mode) { impl_->state().blend = mode; }

void ImageContext::setShadow(Size offset, double blur, std::optional<Color> color) {
    auto& s = impl_->state();
    s.shadow = true;
    s.shadowOffset = offset;
    s.shadowBlur = std::max(0.0, blur);
    s.shadowColor = color.value_or(Color(0, 0, 0, 1.0 / 3));
}

void ImageContext::clearShadow() { impl_->state().shadow = false; }

void ImageContext::beginPath() { cairo_new_path(impl_->cr); }
void ImageContext::moveTo(Point p) { cairo_move_to(impl_->cr, p.x, p.y); }

// With no current point, the first call only starts a subpath at p and adds no line.
void ImageContext::lineTo(Point p) {
    if (!cairo_has_current_point(impl_->cr))
        cairo_move_to(impl_->cr, p.x, p.y);
    else
        cairo_line_to(impl_->cr, p.x, p.y);
}

void ImageContext::curveTo(Point e, Point c1, Point c2) { cairo_curve_to(impl_->cr, c1.x, c1.y, c2.x, c2.y, e.x, e.y); }

// With y growing down, rising angles turn clockwise on screen, which is cairo_arc's direction.
// From 0 to π/2, clockwise covers the lower right quarter; the other way covers the remaining
// three quarters. If there is a current point, a line joins it to the arc's start.
void ImageContext::addArc(Point c, double r, double a0, double a1, bool clockwise) {
    if (clockwise)
        cairo_arc(impl_->cr, c.x, c.y, r, a0, a1);
    else
        cairo_arc_negative(impl_->cr, c.x, c.y, r, a0, a1);
}

void ImageContext::addRect(const Rect& r) { cairo_rectangle(impl_->cr, r.x(), r.y(), r.width(), r.height()); }

void ImageContext::addEllipse(const Rect& r) { addPath(Path::ellipse(r)); }

// Appends to the current path under the current transform; callers that want only this path call
// beginPath first.
void ImageContext::addPath(const Path& path) {
    for (const auto& e : path.elements()) {
        switch (e.kind) {
        case Path::Kind::Move: moveTo(e.p); break;
        case Path::Kind::Line: lineTo(e.p); break;
        case Path::Kind::Curve: curveTo(e.p, e.c1, e.c2); break;
        case Path::Kind::Arc: addArc(e.p, e.radius, e.startAngle, e.endAngle, e.clockwise); break;
        case Path::Kind::Close: closePath(); break;
        }
    }
}

void ImageContext::closePath() { cairo_close_path(impl_->cr); }

bool ImageContext::isPathEmpty() const {
    double x0, y0, x1, y1;
    cairo_path_extents(impl_->cr, &x0, &y0, &x1, &y1);
    // Extents alone would miss a lone moveTo, which covers no area but does set a current point;
    // such a path counts as not empty.
    return !cairo_has_current_point(impl_->cr) && x0 == x1 && y0 == y1;
}

// Runs the step on the context itself, or on a layer given the same transform, line settings and
// path. The step must therefore draw through the cairo_t it is handed, not through impl_->cr.
void ImageContext::draw(const std::function<void(cairo_t*)>& step) {
    cairo_t* cr = impl_->cr;
    State& s = impl_->state();
    // These act on the finished result of the step. At alpha 0.5, a step that paints the same spot
    // twice still ends at half strength, not at three quarters.
    const bool layered = s.alpha < 1 || s.shadow || bool(s.mask);
    if (!layered) {
        cairo_save(cr);
        cairo_set_operator(cr, cairoOperator(s.blend));
        step(cr);
        cairo_restore(cr);
        return;
    }
    // Draw the step alone on a bitmap of the context's size, then lay it
    // (and its shadow) down through alpha, mask and blend mode.
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, impl_->pixelWidth, impl_->pixelHeight);
    cairo_t* lc = cairo_create(layer);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_set_matrix(lc, &m);
    cairo_set_line_width(lc, cairo_get_line_width(cr));
    cairo_set_line_cap(lc, cairo_get_line_cap(cr));
    cairo_set_line_join(lc, cairo_get_line_join(cr));
    cairo_set_miter_limit(lc, cairo_get_miter_limit(cr));
    const int dashes = cairo_get_dash_count(cr);
    if (dashes > 0) {
        std::vector<double> d(std::size_t(dashes), 0);
        double phase = 0;
        cairo_get_dash(cr, d.data(), &phase);
        cairo_set_dash(lc, d.data(), dashes, phase);
    }
    // The path is copied in user-space coordinates, so the layer's matrix has to be set before it
    // is appended.
    if (cairo_path_t* path = cairo_copy_path(cr)) {
        cairo_append_path(lc, path);
        cairo_path_destroy(path);
    }
    step(lc);
    cairo_destroy(lc);
    // The step used up only the layer's copy of the path, so the context's own is dropped here.
    cairo_new_path(cr);

    auto layDown = [&](cairo_surface_t* surface, double dx, double dy) {
        cairo_save(cr);
        // The surfaces laid down are already in device pixels, and so are dx and dy.
        cairo_identity_matrix(cr);
        cairo_set_operator(cr, cairoOperator(s.blend));
        if (s.mask) {
            // Alpha is applied inside the group and the mask when the group is laid down, so the
            // blend mode meets the destination once. Popping the group brings back the blend
            // operator set above.
            cairo_push_group(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_set_source_surface(cr, surface, dx, dy);
            cairo_paint_with_alpha(cr, s.alpha);
            cairo_pop_group_to_source(cr);
            cairo_mask_surface(cr, s.mask.get(), 0, 0);
        } else {
            cairo_set_source_surface(cr, surface, dx, dy);
            cairo_paint_with_alpha(cr, s.alpha);
        }
        cairo_restore(cr);
    };
    // Laid down before the layer, so that the drawing covers its own shadow.
    if (s.shadow) {
        // The shadow: the layer's alpha, blurred, in the shadow colour.
        cairo_surface_flush(layer);
        const int w = impl_->pixelWidth, h = impl_->pixelHeight;
        const unsigned char* src = cairo_image_surface_get_data(layer);
        const int stride = cairo_image_surface_get_stride(layer);
        std::vector<Pixel> alphaPixels(std::size_t(w) * h);
        const Color& sc = s.shadowColor;
        const Pixel tint{std::uint8_t(std::lround(sc.red() * 255)), std::uint8_t(std::lround(sc.green() * 255)),
                         std::uint8_t(std::lround(sc.blue() * 255)), 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(src + std::size_t(y) * stride)[x];
                Pixel p = tint;
                // Layer alpha times the colour's alpha: a solid pixel with the default shadow
                // colour gives 255 / 3 = 85. The colour stays straight here, as surfaceOf
                // premultiplies it.
                p.a = std::uint8_t(std::lround((v >> 24) * sc.alpha()));
                alphaPixels[std::size_t(y) * w + x] = p;
            }
        ImagePtr shadowImage = std::make_shared<Image>(w, h, 1, std::move(alphaPixels));
        // Half the blur, turned into pixels: 6 points at scale 2 pass 6.
        if (s.shadowBlur > 0) shadowImage = ImageFilters::gaussianBlur(shadowImage, s.shadowBlur * scale_ / 2);
        SurfaceRef shadowSurface = surfaceOf(*shadowImage);
        layDown(shadowSurface.get(), s.shadowOffset.width * scale_, s.shadowOffset.height * scale_);
    }
    layDown(layer, 0, 0);
    cairo_surface_destroy(layer);
}

void ImageContext::fillPath(bool evenOdd) {
    Color c = impl_->state().fill;
    draw([&](cairo_t* cr) {
        setSource(cr, c);
        // Set inside the step because draw() does not carry the fill rule over to a layer.
        cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    });
    cairo_new_path(impl_->cr);
}

void ImageContext::strokePath() {
    Color c = impl_->state().stroke;
    draw([&](cairo_t* cr) {
        setSource(cr, c);
        cairo_stroke(cr);
    });
    cairo_new_path(impl_->cr);
}

// cairo_clip uses up the path and can only narrow the clip; restoreState is the way back to a
// wider one.
void ImageContext::clip(bool evenOdd) {
    cairo_set_fill_rule(impl_->cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(impl_->cr);
}

// This and the other shape helpers start a new path, so a path being built is lost.
void ImageContext::fillRect(const Rect& r) {
    beginPath();
    addRect(r);
    fillPath();
}

void ImageContext::strokeRect(const Rect& r) {
    beginPath();
    addRect(r);
    strokePath();
}

// Bypasses draw(), so alpha, blend mode, shadow and mask have no effect, while cairo's clip still
// holds. cairo_save does not keep the path, so the current one is gone afterwards.
void ImageContext::clearRect(const Rect& r) {
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
}

void ImageContext::fillEllipse(const Rect& r) { fill(Path::ellipse(r)); }

void ImageContext::fill(const Path& p, bool evenOdd) {
    beginPath();
    addPath(p);
    fillPath(evenOdd);
}

void ImageContext::stroke(const Path& p) {
    beginPath();
    addPath(p);
    strokePath();
}

void ImageContext::clipToRect(const Rect& r) {
    beginPath();
    addRect(r);
    clip();
}

// Renders the mask through the present transform into a surface in device pixels, so later
// transforms do not move it. The surface starts at zero coverage, so a null or empty mask lets
// nothing through.
void ImageContext::clipToMask(const Rect& r, const ImagePtr& mask, bool bottomUp) {
    State& s = impl_->state();
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, impl_->pixelWidth, impl_->pixelHeight);
    if (mask && mask->pixelWidth() > 0 && mask->pixelHeight() > 0) {
        bool opaque = std::all_of(mask->pixels().begin(), mask->pixels().end(), [](const Pixel& p) { return p.a == 255; });
        // The mask's coverage as an alpha-only image.
        std::vector<Pixel> coverage(mask->pixels());
        for (auto& p : coverage) {
            // The weights add up to 1, so white stays 255; pure green gives 0.587 × 255 = 149.685,
            // rounded to 150.
            const std::uint8_t v = opaque ? std::uint8_t(std::lround(0.299 * p.r + 0.587 * p.g + 0.114 * p.b)) : p.a;
            p = Pixel{255, 255, 255, v};
        }
        Image cov(mask->pixelWidth(), mask->pixelHeight(), 1, std::move(coverage));
        SurfaceRef src = surfaceOf(cov);
        cairo_t* mc = cairo_create(m);
        cairo_matrix_t ctm;
        cairo_get_matrix(impl_->cr, &ctm);
        cairo_set_matrix(mc, &ctm);
        // Bottom-up starts at the lower edge and scales y negatively. With a rectangle from y 10
        // to 30 and 40 mask rows, the origin is 30 and the scale -0.5, so the first row lies at 30
        // and the last ends at 10.
        cairo_translate(mc, r.x(), bottomUp ? r.maxY() : r.y());
        cairo_scale(mc, r.width() / mask->pixelWidth(), (bottomUp ? -1 : 1) * r.height() / mask->pixelHeight());
        cairo_set_source_surface(mc, src.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(mc), CAIRO_FILTER_BILINEAR);
        // Repeats the edge pixels outward, so that filtering does not mix transparency into the
        // border.
        cairo_pattern_set_extend(cairo_get_source(mc), CAIRO_EXTEND_PAD);
        cairo_rectangle(mc, 0, 0, mask->pixelWidth(), mask->pixelHeight());
        cairo_fill(mc);
        // Multiplies the new coverage by the old, so masks intersect: half over half leaves a
        // quarter. The old mask is in device pixels, hence the identity matrix.
        if (s.mask) {
            cairo_identity_matrix(mc);
            cairo_set_operator(mc, CAIRO_OPERATOR_DEST_IN);
            cairo_set_source_surface(mc, s.mask.get(), 0, 0);
            cairo_paint(mc);
        }
        cairo_destroy(mc);
    }
    // Comes last because the old mask is read above. Saved states keep their own reference to it.
    s.mask = SurfaceRef(m);
}

void ImageContext::drawImage(const ImagePtr& image, const Rect& r, bool bottomUp) {
    if (!image || image->pixelWidth() == 0 || image->pixelHeight() == 0 || r.isEmpty()) return;
    // Made once outside the step; capturing it by reference works because draw() runs the step
    // before it returns.
    SurfaceRef src = surfaceOf(*image);
    draw([&](cairo_t* cr) {
        // Without this the fill below would also paint whatever path was being built.
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, r.x(), bottomUp ? r.maxY() : r.y());
        cairo_scale(cr, r.width() / image->pixelWidth(), (bottomUp ? -1 : 1) * r.height() / image->pixelHeight());
        cairo_set_source_surface(cr, src.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        // In image pixels, which the scale above stretches to exactly r.
        cairo_rectangle(cr, 0, 0, image->pixelWidth(), image->pixelHeight());
        cairo_fill(cr);
        cairo_restore(cr);
    });
}

void ImageContext::drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point start,
                                      Point end, bool extendBefore, bool extendAfter) {
    if (colors.empty()) return;
    draw([&](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            // A colour without a location takes its place in an even spread: three colours with no
            // locations sit at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing by
            // zero.
            const double at = i < locations.size() ? locations[i]
                              : colors.size() == 1 ? 0
                                                   : double(i) / double(colors.size() - 1);
            cairo_pattern_add_color_stop_rgba(p, at, colors[i].red(), colors[i].green(), colors[i].blue(), colors[i].alpha());
        }
        // Without extension the gradient stops at its end points.
        cairo_pattern_set_extend(p, (extendBefore || extendAfter) ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        cairo_set_source(cr, p);
        // cairo_paint covers the clip without using the path, so the path is dropped explicitly.
        cairo_new_path(cr);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
}

// Copies the words, so drawing that follows does not change the image returned. If there is no
// memory for the copy, the image is an empty one.
ImagePtr ImageContext::image() const {
    cairo_surface_flush(impl_->surface);
    const PremultipliedBitmap& drawn = *impl_->bitmap;
    std::shared_ptr<PremultipliedBitmap> copy = PremultipliedBitmap::make(drawn.width(), drawn.height(), opaque_);
    if (!copy) return std::make_shared<Image>(0, 0, scale_, std::vector<Pixel>{});
    if (drawn.words())
        std::memcpy(copy->words(), drawn.words(), std::size_t(drawn.width()) * std::size_t(drawn.height()) * sizeof(std::uint32_t));
    return std::make_shared<Image>(std::move(copy), scale_);
}

ImagePtr ImageContext::takeImage() {
    cairo_surface_flush(impl_->surface);
    // cairo must let go before the bitmap moves into the image, or the context could still draw
    // into words it no longer owns.
    closeSurface();
    auto image = std::make_shared<Image>(std::shared_ptr<const PremultipliedBitmap>(std::move(impl_->bitmap)), scale_);
    // One fresh state replaces the stack, which also releases its masks; cairo's own saved states
    // went with the closed context.
    impl_->stack.assign(1, State{});
    impl_->pixelWidth = impl_->pixelHeight = 0;
    size_ = {};
    // An empty bitmap with a new surface keeps later calls supplied with a valid cairo context.
    // Scale and opacity stay as they were.
    impl_->bitmap = PremultipliedBitmap::make(0, 0, opaque_);
    openSurface();
    return image;
}

}  // namespace gfx
