#pragma once

namespace ui {

class View;

// Places the views that constraints lay out. A system is solved by the
// view at its root when that view lays out its subviews: the constraints
// the root holds and those held by the views under it that constraints
// place (translatesAutoresizingMaskIntoConstraints off), down to views
// placed by frame, which start systems of their own. Views placed by frame
// take part with their frames as they are.
//
// Besides the constraints, every view placed by constraints that has an
// intrinsic size keeps near it by its hugging and compression-resistance
// priorities; a view whose intrinsic height follows its width (a wrapping
// label) is measured again at the width the solution gives it until the
// two agree. Whatever the constraints leave open stays as it was. A
// required constraint that cannot hold with those before it is left out
// with a console line.
class LayoutEngine {
public:
    static void solve(View& root);
    // The view whose layout solves the system the view's frame belongs to:
    // the view itself when it is placed by frame, else the nearest
    // ancestor placed by frame (or the topmost one).
    static View& systemRoot(View& view);
    // Plans a new solution of the system the view's frame belongs to.
    static void setNeedsSolve(View& view);
};

}  // namespace ui
