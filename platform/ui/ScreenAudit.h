#pragma once

#include <string>
#include <vector>

namespace ui {

class View;

// The screen as a person meets it, checked on what is drawn: what an eye
// reads, what a finger hits and what VoiceOver says. One finding a line,
// nothing when the screen passes:
//
//   overlap      two tappable elements overlap where the one behind can be
//                seen; text stands over other text, or over the image or
//                title of a control (the whole face of any other control)
//   glyphs       text with characters no face can draw (drawn as boxes)
//   clipped      text beyond its label's bounds, or cut by a clipping view
//                (other than a scroll view, whose content moves: only what
//                it shows can be cut further out) or by the screen's edge
//                (unless its whole screen is slid aside, as under an open
//                side menu, or a bar as wide as the screen slides aside
//                with it)
//   truncated    a label leaves text out, and was not set to shorten on
//                purpose (Label::setTruncatesOnPurpose, "truncatesOnPurpose")
//   proportions  an image stretched out of its proportions by more than 2 %
//   resolution   an image drawn at less than half of its pixels, or blown
//                up more than twice, in the screen's pixels
//   contrast     text against the pixels drawn behind it, below 4.5:1, or
//                3:1 for large text (18 pt, or 14 pt bold)
//   hit-region   a tappable element smaller than 44 x 44 points
//   label        a tappable element VoiceOver cannot name
//
// What is allowed on purpose: a view that lies inside another it belongs to
// (a button's own title and image, a control's content, the buttons of a
// tappable row) never overlaps it; text may lie under a control that draws
// nothing there (a clear button laid over a text to make it tappable).
// Images of 1 or 2 pixels across (lines, strips) and content modes that do
// not scale the picture keep no proportions to lose.
//
// Under a view that spans the window and takes its touches (a dimmed
// overlay, a presented screen), only what it holds and what is drawn after
// it are audited: what lies behind is out of reach.
//
// Contrast is measured per label: the screen is drawn once with every text
// left out; the label's glyphs, drawn on their own, give the pixels it
// covers and their colour, which is composited with the label's opacity over
// the pixels behind it. The line gives the contrast that nine tenths of
// those pixels reach (the 10th percentile), and the colours there. Text of
// a disabled control or label is exempt, as inactive elements are.
class ScreenAudit {
public:
    struct Finding {
        std::string check;    // "contrast", "overlap", ...
        View* view = nullptr;  // the view it names first
        std::string line;     // "contrast: Label "12:00" 0.1.2: 2.9:1 ..."
    };
    // A finding that a screen's fixed layout makes, left alone with its
    // reason: by check, class and accessibility identifier (empty: every
    // view of the class).
    struct Exception {
        std::string check;
        std::string className;
        std::string identifier;
        std::string reason;
    };

    // The findings on the screen (the window, or any root), or on the
    // views under one view of it.
    static std::vector<Finding> run(View& root, const std::vector<Exception>& exceptions = {});
    static std::vector<Finding> run(View& root, View& under, const std::vector<Exception>& exceptions = {});
    // The findings, a line each.
    static std::string report(const std::vector<Finding>& findings);

    // The exceptions the console's audit uses; the application sets them.
    static void setExceptions(std::vector<Exception> exceptions);
    static const std::vector<Exception>& exceptions();

    static constexpr double kMinimumTarget = 44;  // points each way
    static constexpr double kTextContrast = 4.5;
    static constexpr double kLargeTextContrast = 3;
    static constexpr double kProportionTolerance = 0.02;
    static constexpr double kMostScaling = 2;  // either way
};

}  // namespace ui
