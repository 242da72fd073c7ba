#pragma once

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
// its path (the indexes among the visible subviews, from the root), class,
// frame in its superview, then what it shows and its state.
class ViewTree {
public:
    static std::string describe(View& root);
    // One view's own line, without its path and indentation.
    static std::string describeView(View& view);
    // The visible view at a path ("0.1.2"), or the front-most visible view
    // whose accessibility label, text, title or identifier is the query.
    static View* find(View& root, const std::string& query);
    static std::vector<View*> visibleChildren(View& view);
    static bool isShown(const View& view);
    // What the view shows as text: a label's text, a button's title, a
    // text field's text, none otherwise.
    static std::string textOf(View& view);
};

}  // namespace ui
