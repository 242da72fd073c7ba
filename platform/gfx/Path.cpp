/*
 * Builds outlines as a flat list of elements, kept in the order in which they are to be drawn. The
 * static makers start an empty path and call the matching add method, and the rectangle and
 * ellipse methods break their shape down into moves, lines, curves and arcs. Those shapes open
 * with a move and end with a close, so several can follow one another in one path. Measuring,
 * transforming and comparing walk the same list and leave it unchanged.
 */
#include "gfx/Path.h"

#include <algorithm>
#include <cmath>

namespace gfx {

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double radius) {
    Path p;
    p.addRoundedRect(r, radius);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

Path Path::arc(Point c, double radius, double a0, double a1, bool clockwise) {
    Path p;
    p.addArc(c, radius, a0, a1, clockwise);
    return p;
}

void Path::moveTo(Point p) { elements_.push_back({Kind::Move, p, {}, {}}); }
void Path::lineTo(Point p) { elements_.push_back({Kind::Line, p, {}, {}}); }
void Path::curveTo(Point end, Point c1, Point c2) { elements_.push_back({Kind::Curve, end, c1, c2}); }

// The angles are stored as given, in radians, without bringing them into one turn; bounds() sorts
// out the sweep from the direction.
void Path::addArc(Point c, double radius, double a0, double a1, bool clockwise) {
    Element e{Kind::Arc, c, {}, {}};
    e.radius = radius;
    e.startAngle = a0;
    e.endAngle = a1;
    e.clockwise = clockwise;
    elements_.push_back(e);
}

// Corners run from top left to top right and on round, which is clockwise on screen.
void Path::addRect(const Rect& r0) {
    Rect r = r0.standardized();
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addRoundedRect(const Rect& r0, double radius) {
    Rect r = r0.standardized();
    // Half the shorter side is the most that fits: a 100 by 40 rectangle asked for radius 30 gets
    // 20, and its short sides become half circles.
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) return addRect(r);
    const double pi = M_PI;
    // The straight sides are not written out: each arc is joined by a line from where the last one
    // ended, so the order of the arcs matters. The last ends at angle 3 * pi / 2, straight above
    // its centre, which is this starting point again.
    moveTo({r.minX() + radius, r.minY()});
    addArc({r.maxX() - radius, r.minY() + radius}, radius, -pi / 2, 0, true);
    addArc({r.maxX() - radius, r.maxY() - radius}, radius, 0, pi / 2, true);
    addArc({r.minX() + radius, r.maxY() - radius}, radius, pi / 2, pi, true);
    addArc({r.minX() + radius, r.minY() + radius}, radius, pi, 3 * pi / 2, true);
    close();
}

void Path::addEllipse(const Rect& r0) {
    Rect r = r0.standardized();
    // Four cubic quarters (the usual 0.5523 handle length).
    const double k = 0.5522847498;
    const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    // Runs from the rightmost point to the bottom, left, top and back. curveTo takes the end point
    // first and the two handles after it.
    moveTo({cx + rx, cy});
    curveTo({cx, cy + ry}, {cx + rx, cy + ry * k}, {cx + rx * k, cy + ry});
    curveTo({cx - rx, cy}, {cx - rx * k, cy + ry}, {cx - rx, cy + ry * k});
    curveTo({cx, cy - ry}, {cx - rx, cy - ry * k}, {cx - rx * k, cy - ry});
    curveTo({cx + rx, cy}, {cx + rx * k, cy - ry}, {cx + rx, cy - ry * k});
    close();
}

// No move is added in between: if the other path opens with a line or an arc, it carries on from
// this path's last point.
void Path::append(const Path& other) { elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end()); }

void Path::close() { elements_.push_back({Kind::Close, {}, {}, {}}); }

// The handles of a curve count as points, so the box can be larger than the curve but never cuts
// it. A path without points gives the null rectangle.
Rect Path::bounds() const {
    Rect box = Rect::null();
    auto add = [&](Point p) { box = box.unionWith(Rect(p.x, p.y, 0, 0)); };
    for (const auto& e : elements_) {
        switch (e.kind) {
        case Kind::Move:
        case Kind::Line: add(e.p); break;
        case Kind::Curve:
            add(e.p);
            add(e.c1);
            add(e.c2);
            break;
        case Kind::Arc: {
            double a0 = e.startAngle, a1 = e.endAngle;
            // Brings the end angle to the side the arc turns to. Clockwise from 3 * pi / 2 to 0,
            // the end becomes 2 * pi and the sweep a quarter turn, not three quarters backwards.
            if (e.clockwise) {
                while (a1 < a0) a1 += 2 * M_PI;
            } else {
                while (a1 > a0) a1 -= 2 * M_PI;
            }
            // Both ends are sampled, and a full circle from angle 0 meets its four outermost
            // points at every 16th step.
            const int steps = 64;
            for (int i = 0; i <= steps; ++i) {
                const double a = a0 + (a1 - a0) * i / steps;
                add({e.p.x + e.radius * std::cos(a), e.p.y + e.radius * std::sin(a)});
            }
            break;
        }
        case Kind::Close: break;
        }
    }
    return box.isNull() ? Rect::null() : box;
}

Path Path::transformed(const AffineTransform& t) const {
    Path out;
    // The root of the determinant is the length factor of a uniform scale: doubling both axes
    // gives determinant 4 and scale 2. An arc has only one radius, so it can take only one factor.
    const double scale = std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
    const double rotation = std::atan2(t.b, t.a);
    for (auto e : elements_) {
        e.p = t.apply(e.p);
        e.c1 = t.apply(e.c1);
        e.c2 = t.apply(e.c2);
        if (e.kind == Kind::Arc) {
            e.radius *= scale;
            e.startAngle += rotation;
            e.endAngle += rotation;
        }
        out.elements_.push_back(e);
    }
    return out;
}

// Exact, without tolerance and in order: the same rectangle begun at another corner is a different
// path.
bool Path::operator==(const Path& o) const {
    if (elements_.size() != o.elements_.size()) return false;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const auto &a = elements_[i], &b = o.elements_[i];
        if (a.kind != b.kind || !(a.p == b.p) || !(a.c1 == b.c1) || !(a.c2 == b.c2) || a.radius != b.radius ||
            a.startAngle != b.startAngle || a.endAngle != b.endAngle || a.clockwise != b.clockwise)
            return false;
    }
    return true;
}

}  // namespace gfx
