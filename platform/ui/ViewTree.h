#pragma once

#include "gfx/Geometry.h"

#include <string>
#include <vector>

namespace ui {

class View;

// The visible screen as text, and views found by what a person sees, for
// the console host and screen tests. Hidden and fully transparent views
// (and what they hold) are left out. Each line is one view:
//
//   [0.1] Label 16,20 343x21 "Radio" label "Radio, front page" (FrontPageViewController)
//
// its path (the indexes among the shown subviews, from the root), class,
// frame in its superview, what it shows (text, image, offset and content,
// alpha below 1), its accessibility (label, hint, value, traits set, id),
// its states in brackets, and in brackets what a person cannot see:
//
//   [off-screen] [partly off-screen]                 outside the root (the window)
//   [outside its scroll view] [partly outside ...]    beyond a scroll view's bounds
//   [clipped] [partly clipped]                        beyond another clipping view
//   [covered by NavigationBar 0.0.1] [partly covered by ...]
//   [truncated: "Nyheter fra…", 1 line]               a label that leaves text out
//   [no accessibility label]                          an element one can tap that VoiceOver cannot name
//
// Subviews are listed in position order (top to bottom, then left to
// right), so that paths stay as cells are reused.
class ViewTree {
public:
    static std::string describe(View& root);
    // The subtree of the view (under the root) with its paths from the root.
    static std::string describeSubtree(View& root, View& view);
    // One view's own line, without its path and indentation; the marks of
    // what cannot be seen are taken against the root.
    static std::string describeView(View& root, View& view);

    // A view by a path ("0.1.2") or by what a person sees: its accessibility
    // label, its text or title, or its accessibility identifier. Only views a
    // person can see count; none, or more than one, is a problem in the
    // console's words ("No view "Play" on the screen").
    struct Found {
        View* view = nullptr;
        std::string problem;
        explicit operator bool() const { return view != nullptr; }
    };
    static Found find(View& root, const std::string& query);
    // Every shown view the words name, seen or not, in tree order.
    static std::vector<View*> findAll(View& root, const std::string& query);

    static std::vector<View*> visibleChildren(View& view);
    static bool isShown(const View& view);
    // What the view shows as text: a label's text, a button's title, a
    // text field's text, none otherwise.
    static std::string textOf(View& view);
    // The path of a shown view under the root; empty when it is not shown.
    static std::string pathOf(View& root, View& view);
    // A view as the console names it: class, text or label, path.
    static std::string nameOf(View& root, View& view);

    // What of the view a person can see, in the root's coordinates.
    struct Sight {
        gfx::Rect frame;    // the view's bounds in the root
        gfx::Rect visible;  // within the root and every clipping ancestor
        // The parts of `visible` nothing opaque in front covers.
        std::vector<gfx::Rect> uncovered;
        std::string hiddenBy;  // the mark when nothing can be seen ("off-screen", ...)
        std::string partly;    // the mark when only some of it can be seen
        View* coveredBy = nullptr;
        bool seen() const { return hiddenBy.empty(); }
    };
    static Sight sightOf(View& root, View& view);
    // The same for several views at once, at the cost of one.
    static std::vector<Sight> sightsOf(View& root, const std::vector<View*>& views);

    // Whether a finger on the view does something: an enabled control, or a
    // view with an enabled tap recogniser, that takes touches.
    static bool isTappable(View& view);
    // A view one can tap that VoiceOver cannot name: no label of its own nor
    // of an element around it, and not hidden from VoiceOver.
    static bool lacksAccessibilityLabel(View& view);

    // The texts a person can read on the screen, one a line, in tree order.
    static std::string textOnScreen(View& root);
};

}  // namespace ui
