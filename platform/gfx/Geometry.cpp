/*
 * Rectangle arithmetic, 2-D and 3-D transforms, and short texts of these values, in plain doubles
 * with no shared state. The rectangle operations find edges through minX to maxY, so a negative
 * width or height works, and the null rectangle is passed on rather than computed with. Both kinds
 * of transform treat a point as a row vector: concat multiplies this matrix by the other on its
 * right, so this one acts first. translate, scale and rotate build a small matrix and put it in
 * front by the same concat.
 */
#include "gfx/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace gfx {

Rect Rect::null() {
    const double inf = std::numeric_limits<double>::infinity();
    return Rect(inf, inf, 0, 0);
}

// One infinite coordinate of either sign is enough, so offsetting a null rectangle by finite
// amounts leaves it null.
bool Rect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

// With x 30 and width -10, minX is 20 and maxX is 30.
double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }

Rect Rect::standardized() const {
    if (isNull()) return *this;
    return Rect(minX(), minY(), std::fabs(size.width), std::fabs(size.height));
}

Rect Rect::integral() const {
    if (isNull()) return *this;
    // The edges are rounded, not the size. With x 1.8 and width 2.5 the edges 1.8 and 4.3 become 1
    // and 5, so the width is 4; rounding 2.5 up to 3 would stop at 4 and cut the right side.
    const double x0 = std::floor(minX()), y0 = std::floor(minY());
    return Rect(x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0);
}

Rect Rect::insetBy(double dx, double dy) const {
    Rect s = standardized();
    Rect r(s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy);
    // Only a negative size becomes null. Width 10 with dx 5 leaves a rectangle of width 0 at the
    // middle.
    if (r.size.width < 0 || r.size.height < 0) return null();
    return r;
}

Rect Rect::inset(const EdgeInsets& e) const {
    Rect s = standardized();
    // Unlike insetBy, insets larger than the size give a negative size, not null: width 10 with
    // left 8 and right 6 gives -4.
    return Rect(s.origin.x + e.left, s.origin.y + e.top, s.size.width - e.left - e.right,
                s.size.height - e.top - e.bottom);
}

Rect Rect::intersection(const Rect& o) const {
    if (isNull() || o.isNull()) return null();
    const double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    const double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    // Rectangles that only touch still meet: 0 to 10 and 10 to 20 give x 10 with width 0.
    // intersects asks for a positive area and so says false for them.
    if (x1 < x0 || y1 < y0) return null();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::unionWith(const Rect& o) const {
    // Null adds nothing to a union, but a rectangle of zero size still stretches it to its origin.
    if (isNull()) return o;
    if (o.isNull()) return *this;
    const double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    const double x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Rect::intersects(const Rect& o) const {
    Rect i = intersection(o);
    return !i.isNull() && i.size.width > 0 && i.size.height > 0;
}

bool Rect::contains(Point p) const {
    return !isNull() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& o) const {
    // Edges may coincide here, unlike for a point, so a rectangle contains itself.
    return !isNull() && !o.isNull() && o.minX() >= minX() && o.maxX() <= maxX() && o.minY() >= minY() &&
           o.maxY() <= maxY();
}

AffineTransform AffineTransform::makeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
AffineTransform AffineTransform::makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
AffineTransform AffineTransform::makeRotation(double r) {
    const double c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

// Moving by 10 and then scaling by 2 gives tx = 10 * 2 = 20, so x 1 goes to 1 * 2 + 20 = 22, the
// same as (1 + 10) * 2.
AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    return {a * o.a + b * o.c,         a * o.b + b * o.d,         c * o.a + d * o.c,
            c * o.b + d * o.d,         tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

// The receiver comes last in these three, so translate(10, 0) on a scale of 2 gives tx 20, where
// concat with the same translation would give 10.
AffineTransform AffineTransform::translate(double x, double y) const { return makeTranslation(x, y).concat(*this); }
AffineTransform AffineTransform::scale(double sx, double sy) const { return makeScale(sx, sy).concat(*this); }
AffineTransform AffineTransform::rotate(double r) const { return makeRotation(r).concat(*this); }

AffineTransform AffineTransform::inverted() const {
    const double det = a * d - b * c;
    // Only a determinant of exactly zero is caught; a caller that must know whether an inverse
    // exists has to test for it itself.
    if (det == 0) return *this;
    AffineTransform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The translation goes through the inverted linear part and is negated, so r.a to r.d must be
    // set first. For scale 2 and tx 10, r.a is 0.5 and r.tx is -5: 3 goes to 16 and back to 8 - 5
    // = 3.
    r.tx = -(tx * r.a + ty * r.c);
    r.ty = -(tx * r.b + ty * r.d);
    return r;
}

Point AffineTransform::apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
// A size has no position, so tx and ty are left out; a rotation or a negative scale can make the
// result negative.
Size AffineTransform::apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }

Rect AffineTransform::apply(const Rect& r) const {
    // An infinite origin times a zero coefficient would be NaN, so null is returned before the
    // corners are worked out.
    if (r.isNull()) return r;
    Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                  apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    // Rotation can make any corner the outermost one, so all four are compared.
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Transform3D::operator==(const Transform3D& o) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

Transform3D Transform3D::makeScale(double sx, double sy, double sz) {
    Transform3D t;
    t.m[0][0] = sx;
    t.m[1][1] = sy;
    t.m[2][2] = sz;
    return t;
}

Transform3D Transform3D::makeTranslation(double tx, double ty, double tz) {
    Transform3D t;
    // With row vectors the translation sits in the last row, where concat carries it through the
    // other matrix.
    t.m[3][0] = tx;
    t.m[3][1] = ty;
    t.m[3][2] = tz;
    return t;
}

Transform3D Transform3D::makeRotation(double r, double x, double y, double z) {
    const double len = std::sqrt(x * x + y * y + z * z);
    Transform3D t;
    // A zero axis has no direction to divide by, so the result is the identity whatever the angle.
    if (len == 0) return t;
    x /= len;
    y /= len;
    z /= len;
    const double c = std::cos(r), s = std::sin(r), k = 1 - c;
    // Around the axis (0, 0, 1) this reduces to c, s, -s, c in the upper left, the same as
    // AffineTransform::makeRotation.
    t.m[0][0] = x * x * k + c;
    t.m[0][1] = x * y * k + z * s;
    t.m[0][2] = x * z * k - y * s;
    t.m[1][0] = x * y * k - z * s;
    t.m[1][1] = y * y * k + c;
    t.m[1][2] = y * z * k + x * s;
    t.m[2][0] = x * z * k + y * s;
    t.m[2][1] = y * z * k - x * s;
    t.m[2][2] = z * z * k + c;
    return t;
}

Transform3D Transform3D::fromAffine(const AffineTransform& a) {
    Transform3D t;
    t.m[0][0] = a.a;
    t.m[0][1] = a.b;
    t.m[1][0] = a.c;
    t.m[1][1] = a.d;
    t.m[3][0] = a.tx;
    t.m[3][1] = a.ty;
    return t;
}

// Exact test that every entry fromAffine leaves alone still has its identity value; only then does
// affine() drop nothing.
bool Transform3D::isAffine() const {
    return m[0][2] == 0 && m[0][3] == 0 && m[1][2] == 0 && m[1][3] == 0 && m[2][0] == 0 && m[2][1] == 0 &&
           m[2][2] == 1 && m[2][3] == 0 && m[3][2] == 0 && m[3][3] == 1;
}

AffineTransform Transform3D::affine() const { return {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]}; }

Transform3D Transform3D::concat(const Transform3D& o) const {
    Transform3D r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

static std::string num(double v) {
    // A stream's default precision is six significant digits, so 1234567 comes out as 1.23457e+06
    // and the text cannot restore the exact value.
    std::ostringstream o;
    o << v;
    return o.str();
}

std::string toString(Point p) { return "{" + num(p.x) + ", " + num(p.y) + "}"; }
std::string toString(Size s) { return "{" + num(s.width) + ", " + num(s.height) + "}"; }
std::string toString(const Rect& r) { return "{" + toString(r.origin) + ", " + toString(r.size) + "}"; }

}  // namespace gfx
