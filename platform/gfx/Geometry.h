#pragma once

#include <string>

namespace gfx {

// Points and sizes in points (a point is 1/scale pixels). Made from two
// numbers of any kind, with parentheses or braces.
struct Point {
    double x = 0;
    double y = 0;
    constexpr Point() = default;
    constexpr Point(double px, double py) : x(px), y(py) {}
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
    bool operator==(const Size&) const = default;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// A rectangle by origin and size. Readers take a standardised view, so a
// negative width or height counts from the other edge.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    bool operator==(const Rect&) const = default;

    static Rect null();  // the platform's "no rectangle" (infinite origin)
    bool isNull() const;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const;
    double minY() const;
    double maxX() const;
    double maxY() const;
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    Rect standardized() const;
    Rect integral() const;  // the smallest whole-number rectangle that holds it
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    Rect insetBy(double dx, double dy) const;
    Rect inset(const EdgeInsets& e) const;
    Rect intersection(const Rect& other) const;  // null when they do not meet
    Rect unionWith(const Rect& other) const;
    bool intersects(const Rect& other) const;
    bool contains(Point p) const;  // half-open: max edges are outside
    bool contains(const Rect& other) const;
};

// A 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(double tx, double ty);
    static AffineTransform makeScale(double sx, double sy);
    static AffineTransform makeRotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    // This transform followed by the other one.
    AffineTransform concat(const AffineTransform& other) const;
    // The transform that applies the translation / scale / rotation first, then this one.
    AffineTransform translate(double tx, double ty) const;
    AffineTransform scale(double sx, double sy) const;
    AffineTransform rotate(double radians) const;
    AffineTransform inverted() const;  // itself when not invertible

    Point apply(Point p) const;
    Size apply(Size s) const;
    Rect apply(const Rect& r) const;  // the bounding box of the transformed rectangle
};

// A 3-D transform of layers (row-vector convention, as the platform's).
struct Transform3D {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    bool operator==(const Transform3D& o) const;

    static Transform3D identity() { return {}; }
    static Transform3D makeScale(double sx, double sy, double sz);
    static Transform3D makeTranslation(double tx, double ty, double tz);
    static Transform3D makeRotation(double radians, double x, double y, double z);
    static Transform3D fromAffine(const AffineTransform& t);

    bool isIdentity() const { return *this == Transform3D{}; }
    bool isAffine() const;
    AffineTransform affine() const;  // the 2-D part
    Transform3D concat(const Transform3D& other) const;  // this, then the other
};

std::string toString(Point p);
std::string toString(Size s);
std::string toString(const Rect& r);

}  // namespace gfx
