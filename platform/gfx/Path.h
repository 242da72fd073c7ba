#pragma once

#include "gfx/Geometry.h"

#include <vector>

namespace gfx {

// A path of lines, curves and arcs in top-left coordinates (y grows down).
// An arc that is clockwise turns clockwise on screen: from angle 0 (right)
// towards pi/2 (down).
class Path {
public:
    enum class Kind { Move, Line, Curve, Arc, Close };
    struct Element {
        Kind kind;
        Point p;          // end point (move, line, curve), centre (arc)
        Point c1, c2;     // control points (curve)
        double radius = 0, startAngle = 0, endAngle = 0;
        bool clockwise = true;
    };

    static Path rect(const Rect& r);
    static Path roundedRect(const Rect& r, double cornerRadius);
    static Path ellipse(const Rect& r);
    static Path arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point end, Point c1, Point c2);
    // Joins the current point to the arc's start with a line, as the platform does.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double cornerRadius);
    void addEllipse(const Rect& r);
    void append(const Path& other);
    void close();

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    // The box of the points of the path (arcs by their sampled outline).
    Rect bounds() const;
    // Arcs keep their shape only under a uniform scale, rotation and translation.
    Path transformed(const AffineTransform& t) const;
    bool operator==(const Path& o) const;

private:
    std::vector<Element> elements_;
};

}  // namespace gfx
