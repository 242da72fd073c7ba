/*
 * Plays a finger or the keyboard on the key window. An action looks its view up by the given
 * words, picks a point on it with aimAt, then sends a down, any moves and an up through
 * TouchDriver; typing goes straight to the text view instead. A failed lookup or aim returns its
 * message before any touch is sent, while a touch that lands on something else is still played to
 * its end and reported afterwards. Nothing is kept between calls, so each action finds window and
 * view anew.
 */
#include "ui/ScreenDriver.h"

#include "base/RunLoop.h"
#include "ui/GestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Touch.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

#include <cmath>

namespace ui {

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Lays the window out first, so that the sight and hit tests that follow work on current frames.
// Null when there is no key window.
Window* screenWindow() {
    Window* w = Window::keyWindow();
    if (w) w->layoutIfNeeded();
    return w;
}

// Where a finger meant for the view lands: on a part of it that can be
// seen, where the window gives the touch to the view (or to what holds
// it) if it can.
struct Aim {
    gfx::Point point;
    View* hit = nullptr;
    std::string problem;  // nothing can be touched
    std::string otherwise;  // the touch goes to something else
};

// Tries points on the largest uncovered part of the view and keeps the one whose hit ranks best: 2
// inside the view, 1 something that holds it (a label's row, say), 0 an unrelated view, -1
// nothing. Equal ranks go to the point nearest the middle. Rank 0 still gives a usable aim, with
// the receiver named in otherwise.
Aim aimAt(Window& window, View& view, const std::string& what) {
    Aim aim;
    const ViewTree::Sight sight = ViewTree::sightOf(window, view);
    if (!sight.seen()) {
        aim.problem = quoted(what) + " cannot be touched: it is " + sight.hiddenBy;
        return aim;
    }
    gfx::Rect area = sight.visible;
    // Starts below zero so that even an empty rectangle replaces the start value; with no
    // uncovered parts the whole visible area stays.
    double best = -1;
    for (const auto& r : sight.uncovered)
        if (r.width() * r.height() > best) {
            best = r.width() * r.height();
            area = r;
        }
    const gfx::Point middle{area.midX(), area.midY()};
    std::vector<gfx::Point> points = {middle};
    // The centres of a 5 x 5 grid: on an area 100 wide from 0 they lie at 10, 30, 50, 70 and 90,
    // so none falls on the border.
    const int n = 5;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            points.push_back({area.minX() + area.width() * (i + 0.5) / n, area.minY() + area.height() * (j + 0.5) / n});
    // Below the lowest rank, so the first point is always taken and aim.point is set even if
    // nothing is hit.
    int bestRank = -2;
    double bestDistance = 0;
    for (const gfx::Point& p : points) {
        View* hit = window.hitTest(window.convertPointFrom(p, nullptr));
        int rank = -1;
        if (hit && hit->isDescendantOf(&view)) rank = 2;
        else if (hit && view.isDescendantOf(hit)) rank = 1;
        else if (hit) rank = 0;
        const double distance = std::hypot(p.x - middle.x, p.y - middle.y);
        if (rank > bestRank || (rank == bestRank && distance < bestDistance)) {
            bestRank = rank;
            bestDistance = distance;
            aim.point = p;
            aim.hit = hit;
        }
    }
    if (bestRank < 0) aim.problem = "Nothing takes a touch on " + quoted(what);
    else if (bestRank == 0) aim.otherwise = ViewTree::nameOf(window, *aim.hit);
    return aim;
}

struct Target {
    Window* window = nullptr;
    View* view = nullptr;
    std::string problem;
};

Target target(const std::string& what) {
    BASE_ASSERT_MAIN_THREAD();
    Target t;
    t.window = screenWindow();
    if (!t.window) {
        t.problem = "No window on the screen";
        return t;
    }
    auto found = ViewTree::find(*t.window, what);
    if (!found) t.problem = found.problem;
    // Callers go by a null view, and only then read problem.
    t.view = found.view;
    return t;
}

// Looks through all the views above the touched one, as the scroll view that drags may be an outer
// one.
bool aScrollViewDrags(const Touch& touch) {
    for (View* v = touch.view; v; v = v->superview())
        if (auto* s = dynamic_cast<ScrollView*>(v); s && s->isDragging()) return true;
    return false;
}

}  // namespace

ViewTree::Found ScreenDriver::find(const std::string& what) {
    BASE_ASSERT_MAIN_THREAD();
    ViewTree::Found found;
    Window* w = screenWindow();
    if (!w) {
        found.problem = "No window on the screen";
        return found;
    }
    return ViewTree::find(*w, what);
}

bool ScreenDriver::isOnScreen(const std::string& what) {
    Window* w = screenWindow();
    if (!w) return false;
    // One match in sight is enough; hidden namesakes do not count against it.
    for (View* v : ViewTree::findAll(*w, what))
        if (ViewTree::sightOf(*w, *v).seen()) return true;
    return false;
}

std::string ScreenDriver::tap(const std::string& what) {
    Target t = target(what);
    if (!t.view) return t.problem;
    const Aim aim = aimAt(*t.window, *t.view, what);
    if (!aim.problem.empty()) return aim.problem;
    TouchDriver::tapAt(*t.window, aim.point);
    return aim.otherwise.empty() ? "" : "The tap on " + quoted(what) + " went to " + aim.otherwise;
}

std::string ScreenDriver::hold(const std::string& what, double seconds, const std::function<void(double)>& wait) {
    Target t = target(what);
    if (!t.view) return t.problem;
    const Aim aim = aimAt(*t.window, *t.view, what);
    if (!aim.problem.empty()) return aim.problem;
    auto touch = TouchDriver::down(*t.window, aim.point);
    // The finger is down while the wait runs, so timers can fire. Without a wait the up follows at
    // once, though still stamped with the full seconds.
    if (wait) wait(seconds);
    TouchDriver::up(touch, seconds);
    return aim.otherwise.empty() ? "" : "The hold on " + quoted(what) + " went to " + aim.otherwise;
}

std::string ScreenDriver::drag(const std::string& what, double dx, double dy, double seconds) {
    return move(what, dx, dy, seconds, false);
}

std::string ScreenDriver::scroll(const std::string& what, double dx, double dy, double seconds) {
    return move(what, dx, dy, seconds, true);
}

// Goes past the pan's threshold in one move, then covers the rest in ten even steps. With dx 100,
// the finger ends 100 from its start, or 100 plus the slop if a scroll view has begun to drag.
std::string ScreenDriver::move(const std::string& what, double dx, double dy, double seconds, bool hold) {
    Target t = target(what);
    if (!t.view) return t.problem;
    const Aim aim = aimAt(*t.window, *t.view, what);
    if (!aim.problem.empty()) return aim.problem;
    const gfx::Point from = aim.point;
    const double length = std::hypot(dx, dy);
    const int steps = 10;
    auto touch = TouchDriver::down(*t.window, from);
    gfx::Point start = from, end{from.x + dx, from.y + dy};
    double time = 0;
    const double slop = PanGestureRecognizer::kHysteresis;
    // Shorter moves skip this stretch, which also keeps a zero length out of the division below.
    if (length > slop) {
        // The first stretch only starts the gesture; a scroll view moves
        // its content from there on, so the finger goes that much further.
        const gfx::Point unit{dx / length, dy / length};
        start = {from.x + unit.x * slop, from.y + unit.y * slop};
        // One of eleven equal shares of the time; the ten steps below take the others, the last
        // landing exactly on seconds.
        time = seconds / (steps + 1);
        TouchDriver::move(touch, start, time);
        // Can only be asked after the move above, which is what lets a scroll view start dragging.
        if (aScrollViewDrags(*touch)) end = {end.x + unit.x * slop, end.y + unit.y * slop};
    }
    for (int i = 1; i <= steps; ++i) {
        const double f = double(i) / steps;
        TouchDriver::move(touch, {start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f},
                          time + (seconds - time) * f);
    }
    // A second move to the same point 0.2 s later leaves the finger without speed when it lifts.
    if (hold) TouchDriver::move(touch, end, seconds + 0.2);
    TouchDriver::up(touch, seconds + (hold ? 0.2 : 0));
    return aim.otherwise.empty() ? "" : "The drag on " + quoted(what) + " went to " + aim.otherwise;
}

std::string ScreenDriver::swipe(const std::string& what, unsigned direction) {
    Target t = target(what);
    if (!t.view) return t.problem;
    const Aim aim = aimAt(*t.window, *t.view, what);
    if (!aim.problem.empty()) return aim.problem;
    gfx::Point by{0, 0};
    // Directions add up: Right with Down gives a diagonal, Left with Right cancel out and the
    // finger stays put.
    if (direction & SwipeDirection::Right) by.x += 100;
    if (direction & SwipeDirection::Left) by.x -= 100;
    if (direction & SwipeDirection::Down) by.y += 100;
    if (direction & SwipeDirection::Up) by.y -= 100;
    auto touch = TouchDriver::down(*t.window, aim.point);
    // Steps of 20 points every 0.02 s, or 1000 points a second; the up shares the last move's
    // time, so no pause slows the flick.
    for (int i = 1; i <= 5; ++i)
        TouchDriver::move(touch, {aim.point.x + by.x * i / 5, aim.point.y + by.y * i / 5}, 0.02 * i);
    TouchDriver::up(touch, 0.1);
    return aim.otherwise.empty() ? "" : "The swipe on " + quoted(what) + " went to " + aim.otherwise;
}

std::string ScreenDriver::type(const std::string& what, const std::string& text) {
    Target t = target(what);
    if (!t.view) return t.problem;
    if (auto* f = dynamic_cast<TextField*>(t.view)) {
        // Focus comes first; if it is refused, no text is inserted.
        if (!f->becomeFirstResponder()) return "The field takes no typing";
        f->insertText(text);
        return "";
    }
    if (auto* v = dynamic_cast<TextView*>(t.view)) {
        if (!v->becomeFirstResponder()) return "The text view takes no typing";
        v->insertText(text);
        return "";
    }
    return quoted(what) + " is not a text field";
}

std::string ScreenDriver::screen() {
    Window* w = screenWindow();
    return w ? ViewTree::describe(*w) : "(no window on the screen)\n";
}

std::string ScreenDriver::textOnScreen() {
    Window* w = screenWindow();
    return w ? ViewTree::textOnScreen(*w) : "";
}

}  // namespace ui
