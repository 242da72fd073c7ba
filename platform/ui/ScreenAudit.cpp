/*
 * Checks a view tree for faults a user would see or feel: missing glyphs, cut or truncated text,
 * distorted or badly scaled pictures, small or unnamed touch targets, overlaps and weak contrast.
 * A run lays the tree out, gathers its views in drawing order, works out what can be seen of each,
 * leaves out what a modal layer blocks, and only then checks, since the checks read what those
 * steps stored. Findings pass the exceptions given to the run before they are kept. The table of
 * exceptions at the end is shared by the whole process.
 */
#include "ui/ScreenAudit.h"

#include "gfx/Image.h"
#include "gfx/ImageContext.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace ui {

namespace {

using gfx::Rect;

// ---- Numbers as the lines show them.

std::string number(double v) {
    char buf[32];
    // Drops a decimal that would say nothing: 11.96 gives 12, while 12.4 stays 12.4.
    if (std::fabs(v - std::round(v)) < 0.05) std::snprintf(buf, sizeof buf, "%.0f", v);
    else std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string size(double w, double h) { return number(w) + "x" + number(h); }

std::string hex(double r, double g, double b) {
    char buf[16];
    // Clamped first, so that each channel fits two digits; 0.5 becomes 128, written 80.
    auto c = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c(r), c(g), c(b));
    return buf;
}

std::string utf8(char32_t c) {
    std::string out;
    // Chooses the number of bytes by the size of the code point: U+20AC lies below 0x10000 and
    // becomes the three bytes E2 82 AC.
    if (c < 0x80) out += char(c);
    else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    // A line break is written out as a backslash and n, so that a finding stays on one line.
    for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

// ---- Rectangles.

Rect common(const Rect& a, const Rect& b) {
    const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    // Rectangles that do not meet give a width or height of 0, never a negative one, so callers
    // can test the size alone.
    return Rect(x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
}

// The largest piece two lists of rectangles share.
Rect largestShared(const std::vector<Rect>& a, const std::vector<Rect>& b) {
    Rect best;
    for (const Rect& x : a)
        for (const Rect& y : b) {
            const Rect c = common(x, y);
            // Compares areas of single pieces and never adds them up; of equal pieces the first
            // stays.
            if (c.width() * c.height() > best.width() * best.height()) best = c;
        }
    return best;
}

// How far the inner rectangle reaches beyond the outer one, at most.
double overreach(const Rect& inner, const Rect& outer) {
    // Takes the worst side, not the sum: an inner rectangle from -3 to 110 against an outer one
    // from 0 to 100 gives 10. The closing 0 is the answer for one that lies inside.
    return std::max({outer.minX() - inner.minX(), outer.minY() - inner.minY(), inner.maxX() - outer.maxX(),
                     inner.maxY() - outer.maxY(), 0.0});
}

// ---- Colours (WCAG 2.1).

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(double r, double g, double b) { return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b); }

double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

// ---- What the audit looks at.

struct Node {
    // Not owned: the tree must stay as it is while the audit runs.
    View* view = nullptr;
    Button* partOf = nullptr;  // the button whose title or image this is
    ViewTree::Sight sight;
    double alpha = 1;  // its own and every ancestor's
    // Stays false for a button's title and image, since the button itself is the target.
    bool tappable = false;
    bool checked = false;  // under the view audited
    // A label's text, laid out as drawn.
    std::optional<Label::Shown> shown;
    std::vector<Rect> lines;  // in the root
};

// One pass over one tree. It keeps references to the views and exceptions it is given, so these
// must outlive it, and run() is meant for a single call, as it moves the findings out.
class Audit {
public:
    Audit(View& root, View& under, const std::vector<ScreenAudit::Exception>& exceptions)
        : root_(root), under_(under), exceptions_(exceptions), scale_(Screen::main()->scale()) {}

    std::vector<ScreenAudit::Finding> run() {
        // Every frame read later depends on this layout.
        root_.layoutIfNeeded();
        if (!ViewTree::isShown(root_)) return {};
        // Gathers the whole root even when only a part is audited, because views outside that part
        // can still cover it or overlap it.
        gather(root_, root_.alpha(), nullptr, true);
        see();
        leaveOutWhatIsBehindAModalLayer();
        for (Node& n : nodes_) {
            if (!n.checked || !n.sight.seen()) continue;
            if (auto* label = dynamic_cast<Label*>(n.view)) checkText(n, *label);
            if (auto* image = dynamic_cast<ImageView*>(n.view)) checkImage(n, *image);
            if (n.tappable) checkTarget(n);
        }
        checkOverlaps();
        checkContrast();
        return std::move(findings_);
    }

private:
    // ---- The views, in drawing order, with their sight.

    void gather(View& v, double alpha, Button* partOf, bool interactive) {
        Node n;
        n.view = &v;
        n.partOf = partOf;
        n.alpha = alpha;
        // One ancestor that takes no touches switches off everything below it.
        interactive = interactive && v.isUserInteractionEnabled();
        n.tappable = !partOf && interactive && ViewTree::isTappable(v);
        n.checked = v.isDescendantOf(&under_) || (partOf && partOf->isDescendantOf(&under_));
        // A view goes in before its subviews, so a node's place in the list is its place in
        // drawing order; the modal check and the overlap checks rely on that.
        nodes_.push_back(std::move(n));
        if (dynamic_cast<DatePicker*>(&v)) return;  // draws its wheels itself
        auto* button = dynamic_cast<Button*>(&v);
        // A hidden subview is left out with all it holds. Alphas multiply on the way down, so 0.5
        // inside 0.5 counts as 0.25, and a part belongs to the nearest button above it.
        for (auto& s : v.subviews())
            if (ViewTree::isShown(*s)) gather(*s, alpha * s->alpha(), button ? button : partOf, interactive);
    }

    void see() {
        std::vector<View*> views;
        for (Node& n : nodes_)
            if (!n.partOf) views.push_back(n.view);
        // The sights come back in the order of the views passed in, so the loop that hands them
        // out must skip the same nodes as the one that collected them.
        auto sights = ViewTree::sightsOf(root_, views);
        std::size_t i = 0;
        for (Node& n : nodes_)
            if (!n.partOf) n.sight = std::move(sights[i++]);
        // A button's parts are seen where the button is.
        for (Node& n : nodes_) {
            if (!n.partOf) continue;
            const Node* owner = nodeOf(n.partOf);
            n.sight.frame = n.view->convertRect(n.view->bounds(), &root_);
            if (!owner || !owner->sight.seen()) {
                n.sight.hiddenBy = owner ? owner->sight.hiddenBy : "not shown";
                continue;
            }
            // A part shows no more than its button does: its frame is cut to the button's visible
            // rectangle, and each uncovered piece of the button is cut to the part.
            n.sight.visible = common(n.sight.frame, owner->sight.visible);
            for (const Rect& r : owner->sight.uncovered)
                if (Rect c = common(r, n.sight.frame); c.width() > 0 && c.height() > 0) n.sight.uncovered.push_back(c);
        }
        for (Node& n : nodes_) {
            auto* label = dynamic_cast<Label*>(n.view);
            // Only text that can be seen is laid out; for other nodes the text and its lines stay
            // empty, and the checks below take that as nothing to do.
            if (!label || label->text().empty() || !n.sight.seen()) continue;
            n.shown = label->shown();
            // Turned into the root's coordinates, so that lines of different labels can be
            // compared directly.
            for (const Rect& line : n.shown->lineFrames) n.lines.push_back(label->convertRect(line, &root_));
        }
    }

    // A view over the whole window that takes the touches there (a dimmed
    // overlay, a presented screen) leaves what lies behind it out of reach:
    // only what it holds, and what is drawn after it, is audited.
    void leaveOutWhatIsBehindAModalLayer() {
        const Rect window = root_.bounds();
        // Goes from the front to the back and stops short of index 0, since the root itself is no
        // layer over the window.
        for (std::size_t i = nodes_.size(); i-- > 1;) {
            Node& n = nodes_[i];
            // A layer may fall short of the window by up to 1 point on a side and still count as
            // covering it.
            if (n.partOf || !n.sight.seen() || overreach(window, n.sight.frame) > 1) continue;
            bool reachable = true;
            for (View* a = n.view; a; a = a->superview()) reachable = reachable && a->isUserInteractionEnabled();
            if (!reachable) continue;
            // Covering the window is not enough: a touch at its middle must really land on the
            // layer or on something inside it, or the layer lets touches through.
            View* hit = root_.hitTest({window.midX(), window.midY()});
            if (!hit || !hit->isDescendantOf(n.view)) continue;
            // Marks all that was drawn earlier except the views that hold the layer. The search
            // then ends, because the frontmost layer already puts any other behind it.
            for (std::size_t j = 0; j < i; ++j)
                if (!n.view->isDescendantOf(nodes_[j].view)) nodes_[j].sight.hiddenBy = "behind a modal layer";
            return;
        }
    }

    const Node* nodeOf(const View* v) const {
        for (const Node& n : nodes_)
            if (n.view == v) return &n;
        return nullptr;
    }

    // ---- Names and findings.

    std::string name(const Node& n) const {
        if (!n.partOf) return ViewTree::nameOf(root_, *n.view);
        return ViewTree::nameOf(root_, *n.partOf) + (dynamic_cast<Label*>(n.view) ? " (its title)" : " (its image)");
    }

    bool excepted(const std::string& check, const Node& n) const {
        // A button's title or image is judged by the button's class and identifier, so one
        // exception covers the button and its parts. An exception without an identifier holds for
        // every view of its class.
        const View& v = n.partOf ? *n.partOf : *n.view;
        for (const auto& e : exceptions_)
            if (e.check == check && e.className == v.className() &&
                (e.identifier.empty() || e.identifier == v.accessibilityIdentifier()))
                return true;
        return false;
    }

    void report(const std::string& check, const Node& n, const std::string& what) {
        // Filtered here, so that the checks need not know about exceptions.
        if (excepted(check, n)) return;
        findings_.push_back({check, n.view, check + ": " + name(n) + ": " + what});
    }

    // ---- Text: glyphs, clipping, truncation.

    void checkText(const Node& n, Label& label) {
        if (!n.shown) return;
        const Label::Shown& shown = *n.shown;
        if (!shown.charactersWithoutGlyph.empty()) {
            std::string which;
            for (char32_t c : shown.charactersWithoutGlyph) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
                which += (which.empty() ? "" : ", ") + quoted(utf8(c)) + " (" + code + ")";
            }
            report("glyphs", n, "no glyph for " + which + " in " + label.font().description());
        }
        if (!n.lines.empty()) {
            Rect text = n.lines.front();
            for (const Rect& r : n.lines) text = text.unionWith(r);
            const Rect own = n.sight.frame;
            // Up to 1 point is let pass. Views further up are looked at only when the text fits
            // its own label, so a label gets at most one finding of this kind.
            if (overreach(text, own) > 1) {
                report("clipped", n, "its text needs " + size(text.width(), text.height()) + " pt, the label is " +
                                         size(own.width(), own.height()) + " pt");
            } else if (auto cut = cutBy(label, text)) {
                report("clipped", n, "its text is cut by " + cut->first + " (" + number(cut->second) + " pt)");
            }
        }
        // Apart from the clipping test, as text shortened to fit its label is no longer cut but
        // still loses words.
        if (shown.truncated && !label.truncatesOnPurpose())
            report("truncated", n, "shows " + quoted(shown.text) + " of " + quoted(label.text()) + " (" +
                                       std::to_string(shown.lineCount) + (shown.lineCount == 1 ? " line)" : " lines)"));
    }

    // The clipping view, or the screen's edge, that cuts the text, and by
    // how much; a scroll view's clip is its content moving, not a cut.
    // What lies beyond a scroll view the text is in is scrolled away, not
    // cut, even where a clipping view or the screen's edge ends with it.
    std::optional<std::pair<std::string, double>> cutBy(View& label, Rect text) const {
        for (View* a = label.superview(); a && a != &root_; a = a->superview())
            if (dynamic_cast<ScrollView*>(a)) text = common(text, a->convertRect(a->bounds(), &root_));
        if (text.width() <= 0 || text.height() <= 0) return std::nullopt;
        for (View* a = label.superview(); a && a != &root_; a = a->superview()) {
            if (!a->clipsToBounds() || dynamic_cast<ScrollView*>(a)) continue;
            // Goes outwards from the label, so the innermost view that cuts more than 1 point is
            // the one named.
            const double by = overreach(text, a->convertRect(a->bounds(), &root_));
            if (by > 1) return std::make_pair(ViewTree::nameOf(root_, *a), by);
        }
        // The screen's edge cuts only a screen that stands where it belongs:
        // one slid aside (under an open side menu) shows part of itself on
        // purpose, and so does a bar as wide as the screen that slides with
        // it.
        const Rect screen = root_.bounds();
        for (View* a = &label; a && a != &root_; a = a->superview()) {
            const Rect frame = a->convertRect(a->bounds(), &root_);
            const bool slidAside = std::fabs(frame.minX() - screen.minX()) > 1;
            // The nearest view with a controller stands for the screen the text is on: if it
            // reaches beyond the window it has been slid aside and nothing is reported, otherwise
            // the edge test below decides.
            if (a->owningController()) {
                if (overreach(frame, screen) > 1) return std::nullopt;
                break;
            }
            // A bar 375 wide at x 280 on a screen 375 wide is taken as sliding along; a narrower
            // view that is off to the side is still tested.
            if (slidAside && frame.width() >= screen.width() - 1) return std::nullopt;
        }
        const double by = overreach(text, root_.bounds());
        if (by > 1) return std::make_pair(std::string("the screen's edge"), by);
        return std::nullopt;
    }

    // ---- Images: proportions and resolution.

    void checkImage(const Node& n, ImageView& view) {
        const gfx::ImagePtr image = view.displayedImage();
        if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return;
        // The rectangle the picture fills, which can differ from the view's own frame.
        const Rect drawn = view.convertRect(view.imageRect(), &root_);
        if (drawn.width() <= 0 || drawn.height() <= 0) return;
        const double pw = image->pixelWidth(), ph = image->pixelHeight();
        // A strip of a pixel or two across is a line or a gradient, meant to stretch.
        if (pw <= 2 || ph <= 2) return;
        const std::string pixels = size(pw, ph) + " px";
        const ContentMode mode = view.contentMode();
        // Only these two modes are tested for proportions.
        if (mode == ContentMode::ScaleToFill || mode == ContentMode::Redraw) {
            // Compares the two aspect ratios: a picture of 200 by 100 pixels drawn 120 by 100
            // points gives 1.2 / 2 - 1 = -0.4, so 40 % too narrow.
            const double off = (drawn.width() / drawn.height()) / (pw / ph) - 1;
            if (std::fabs(off) > ScreenAudit::kProportionTolerance)
                report("proportions", n, "a " + pixels + " picture drawn " + size(drawn.width(), drawn.height()) +
                                             " pt, " + number(std::fabs(off) * 100) + " % too " +
                                             (off > 0 ? "wide" : "narrow"));
        }
        // The geometric mean of the scaling across and down, in device pixels: 100 by 100 pixels
        // drawn 100 by 100 points at scale 2 give 2. Stretching by 4 one way and 1 the other gives
        // 2 as well.
        const double factor = std::sqrt((drawn.width() * scale_ / pw) * (drawn.height() * scale_ / ph));
        const std::string into = size(drawn.width() * scale_, drawn.height() * scale_) + " px";
        char times[32];
        std::snprintf(times, sizeof times, "%.2gx", factor);
        // The limit works both ways: with a limit m, factors from 1/m to m pass.
        if (factor < 1 / ScreenAudit::kMostScaling)
            report("resolution", n, pixels + " drawn into " + into + " (" + times + "), less than half its pixels");
        else if (factor > ScreenAudit::kMostScaling)
            report("resolution", n, pixels + " blown up to " + into + " (" + times + "), blurred");
    }

    // ---- Touch targets and their names.

    void checkTarget(const Node& n) {
        const Rect f = n.sight.frame;
        // The small margin keeps rounding in converted frames from failing a target of exactly the
        // least size.
        const double least = ScreenAudit::kMinimumTarget - 0.01;
        if (f.width() < least || f.height() < least)
            report("hit-region", n, size(f.width(), f.height()) + " pt, below " + size(ScreenAudit::kMinimumTarget, ScreenAudit::kMinimumTarget) + " pt");
        if (ViewTree::lacksAccessibilityLabel(*n.view)) report("label", n, "no accessibility label");
    }

    // ---- Overlaps: targets over targets, text over text and over controls.

    static bool related(const Node& a, const Node& b) {
        // Views that hold one another overlap by design, and so do the parts of one button, so a
        // part is compared through its button as well as by itself.
        const View* va = a.partOf ? a.partOf : a.view;
        const View* vb = b.partOf ? b.partOf : b.view;
        return va->isDescendantOf(vb) || vb->isDescendantOf(va) || a.view->isDescendantOf(b.view) ||
               b.view->isDescendantOf(a.view);
    }

    // What of a control a text must not stand on: a button's image and title,
    // any other control's whole face.
    std::vector<Rect> faceOf(const Node& c) const {
        std::vector<Rect> face;
        // Only what the button shows counts, so text may cross its empty margin; a button with no
        // seen title or image has no face and is passed over.
        if (auto* button = dynamic_cast<Button*>(c.view)) {
            for (const Node& part : nodes_) {
                if (part.partOf != button || !part.sight.seen()) continue;
                if (auto* image = dynamic_cast<ImageView*>(part.view); image && image->displayedImage())
                    face.push_back(image->convertRect(image->imageRect(), &root_));
                for (const Rect& r : part.lines) face.push_back(r);
            }
            return face;
        }
        if (dynamic_cast<Control*>(c.view)) face.push_back(c.sight.frame);
        return face;
    }

    void checkOverlaps() {
        // Pointers into nodes_, which no longer grows here; adding a node from now on could leave
        // them dangling.
        std::vector<const Node*> targets, texts, controls;
        for (const Node& n : nodes_) {
            if (!n.sight.seen()) continue;
            if (n.tappable) targets.push_back(&n);
            if (!n.lines.empty()) texts.push_back(&n);
            if (!n.partOf && dynamic_cast<Control*>(n.view)) controls.push_back(&n);
        }
        // All nodes lie in one vector, so the lower address was drawn earlier.
        auto drawnBefore = [this](const Node* a, const Node* b) { return a < b; };
        // Targets: where the one behind can still be seen, the one in front takes the touch.
        for (std::size_t i = 0; i < targets.size(); ++i)
            for (std::size_t j = i + 1; j < targets.size(); ++j) {
                const Node& back = *targets[i];
                const Node& front = *targets[j];
                // One of the two must belong to the audited part; the other may lie anywhere in
                // the root.
                if ((!back.checked && !front.checked) || related(back, front)) continue;
                const Rect shared = largestShared(back.sight.uncovered, {front.sight.visible});
                // Targets that merely touch share a piece without width or height and pass.
                if (shared.width() >= 1 && shared.height() >= 1)
                    report("overlap", front, "lies over " + name(back) + " (" + size(shared.width(), shared.height()) + " pt)");
            }
        // Texts over texts, where the one behind can be seen.
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const Node& back = *texts[i];
                const Node& front = *texts[j];
                if ((!back.checked && !front.checked) || related(back, front)) continue;
                const Rect shared = largestShared(visiblePieces(back, back.lines), visiblePieces(front, front.lines));
                // Line frames of neighbouring texts may meet slightly: a shared piece 40 wide and
                // 2.5 high passes, one 40 by 3 is reported.
                if (shared.width() >= 2 && shared.height() >= 3)
                    report("overlap", front, "its text runs over the text of " + name(back) + " (" +
                                                 size(shared.width(), shared.height()) + " pt)");
            }
        // Texts over the faces of controls, whichever is in front.
        for (const Node* t : texts)
            for (const Node* c : controls) {
                if ((!t->checked && !c->checked) || related(*t, *c)) continue;
                const std::vector<Rect> face = faceOf(*c);
                if (face.empty()) continue;
                // Which of the two is behind decides what can be seen: the shared piece counts
                // only where the one behind is uncovered.
                const Node& back = drawnBefore(t, c) ? *t : *c;
                std::vector<Rect> textPieces = visiblePieces(*t, t->lines);
                std::vector<Rect> facePieces = visiblePieces(*c, face);
                const Rect shared = largestShared(textPieces, facePieces);
                const Rect seen = largestShared({shared}, back.sight.uncovered);
                if (seen.width() >= 2 && seen.height() >= 2)
                    report("overlap", *t, "its text runs over " + name(*c) + " (" + size(seen.width(), seen.height()) + " pt)");
            }
    }

    // The parts of the rectangles a person can see of the node.
    static std::vector<Rect> visiblePieces(const Node& n, const std::vector<Rect>& rects) {
        std::vector<Rect> out;
        for (const Rect& r : rects)
            for (const Rect& u : n.sight.uncovered)
                if (Rect c = common(r, u); c.width() > 0 && c.height() > 0) out.push_back(c);
        return out;
    }

    // ---- Contrast, on the drawn picture.

    static bool enabled(const Node& n, const Label& label) {
        if (!label.isEnabled()) return false;
        // Text in a disabled control, at whatever depth, is exempt from the contrast check, as is
        // a disabled label.
        for (View* a = n.view; a; a = a->superview())
            if (auto* c = dynamic_cast<Control*>(a); c && !c->isEnabled()) return false;
        return true;
    }

    void checkContrast() {
        std::vector<const Node*> texts;
        // The cast to a label holds because lines are filled for labels only.
        for (const Node& n : nodes_)
            if (n.checked && n.sight.seen() && !n.lines.empty() && enabled(n, static_cast<Label&>(*n.view))) texts.push_back(&n);
        if (texts.empty()) return;
        gfx::ImagePtr behind;
        {
            // Labels leave their text out while this object lives, which gives the bare
            // background. Its scope must close before the labels are drawn on their own below, or
            // their glyphs would be missing too.
            Label::LeavingTextOut leaving;
            behind = root_.renderImage(scale_);
        }
        if (!behind) return;
        for (const Node* n : texts) checkContrast(*n, static_cast<Label&>(*n->view), *behind);
    }

    void checkContrast(const Node& n, Label& label, const gfx::Image& behind) {
        const Rect b = label.bounds();
        if (b.width() < 0.5 || b.height() < 0.5) return;
        gfx::ImageContext context(b.size, false, scale_);
        // Moves the origin of the label's bounds to the corner of the bitmap, so that a glyph
        // pixel and its place in the root differ only by ox and oy.
        context.translate(-b.x(), -b.y());
        label.draw(context, b);
        const gfx::ImagePtr glyphs = context.takeImage();
        if (!glyphs) return;
        const gfx::Point origin = label.convertPoint(b.origin, &root_);
        // A label at 10.5, 20 points on a scale of 2 starts at pixel 21, 40 of the background
        // picture.
        const int ox = int(std::lround(origin.x * scale_)), oy = int(std::lround(origin.y * scale_));
        int strongest = 0;
        // The strongest alpha stands for the solid inside of the strokes; 0 means that nothing was
        // drawn.
        for (const gfx::Pixel& p : glyphs->pixels()) strongest = std::max(strongest, int(p.a));
        if (strongest == 0) return;
        // Drawing the label alone leaves out the alpha of the views around it, so that is
        // multiplied in here.
        const double textAlpha = strongest / 255.0 * n.alpha;
        struct Sample {
            double ratio;
            double r, g, b, br, bg, bb;
        };
        std::vector<Sample> samples;
        for (int y = 0; y < glyphs->pixelHeight(); ++y)
            for (int x = 0; x < glyphs->pixelWidth(); ++x) {
                const gfx::Pixel p = glyphs->pixelAt(x, y);
                // Leaves out the soft edges of the glyphs, which would lower the ratio: with a
                // strongest alpha of 200, pixels below 100 are skipped.
                if (p.a * 2 < strongest) continue;
                const int sx = ox + x, sy = oy + y;
                if (sx < 0 || sy < 0 || sx >= behind.pixelWidth() || sy >= behind.pixelHeight()) continue;
                // The middle of the pixel, in points, as the uncovered rectangles are in points;
                // text under another view must not be measured.
                const gfx::Point at{(sx + 0.5) / scale_, (sy + 0.5) / scale_};
                const bool uncovered = std::any_of(n.sight.uncovered.begin(), n.sight.uncovered.end(),
                                                   [&](const Rect& r) { return r.contains(at); });
                if (!uncovered) continue;
                const gfx::Pixel q = behind.pixelAt(sx, sy);
                const double br = q.r / 255.0, bg = q.g / 255.0, bb = q.b / 255.0;
                // Mixes the text over its background as the eye gets it: black at alpha 0.5 on
                // white becomes 0.5 in each channel.
                const double r = textAlpha * (p.r / 255.0) + (1 - textAlpha) * br;
                const double g = textAlpha * (p.g / 255.0) + (1 - textAlpha) * bg;
                const double bl = textAlpha * (p.b / 255.0) + (1 - textAlpha) * bb;
                samples.push_back({contrast(luminance(r, g, bl), luminance(br, bg, bb)), r, g, bl, br, bg, bb});
            }
        // Too few pixels to judge by.
        if (samples.size() < 4) return;
        // Judges by the sample a tenth of the way up from the weakest: of 200 samples, number 20
        // counting from 0. Weak stretches are caught, while a few stray pixels do not decide;
        // below 10 samples it is the weakest itself.
        const std::size_t at = samples.size() / 10;
        // Puts just that one sample in its sorted place, which is all that is needed here.
        std::nth_element(samples.begin(), samples.begin() + long(at), samples.end(),
                         [](const Sample& a, const Sample& c) { return a.ratio < c.ratio; });
        const Sample& s = samples[at];
        // Measures the text as drawn: 20 points shrunk by 0.8 are 16, which counts as large only
        // from weight 700 up. The tiny margins below take up rounding in that product.
        const double points = label.font().pointSize() * (n.shown ? n.shown->scaleFactor : 1);
        const bool large = points >= 18 - 1e-6 || (points >= 14 - 1e-6 && label.font().weight() >= 700);
        const double needed = large ? ScreenAudit::kLargeTextContrast : ScreenAudit::kTextContrast;
        if (s.ratio >= needed) return;
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f:1", s.ratio);
        report("contrast", n, std::string(ratio) + " (text " + hex(s.r, s.g, s.b) + " on " + hex(s.br, s.bg, s.bb) +
                                  "), below " + number(needed) + ":1 for " + (large ? "large" : "") +
                                  (large ? " text of " : "text of ") + number(points) + " pt");
    }

    View& root_;
    View& under_;
    const std::vector<ScreenAudit::Exception>& exceptions_;
    double scale_;
    std::vector<Node> nodes_;
    std::vector<ScreenAudit::Finding> findings_;
};

std::vector<ScreenAudit::Exception>& table() {
    // Made at the first call, so it can be used while other statics are still being set up.
    static std::vector<ScreenAudit::Exception> exceptions;
    return exceptions;
}

}  // namespace

std::vector<ScreenAudit::Finding> ScreenAudit::run(View& root, const std::vector<Exception>& exceptions) {
    // Audits the root as a whole.
    return run(root, root, exceptions);
}

std::vector<ScreenAudit::Finding> ScreenAudit::run(View& root, View& under, const std::vector<Exception>& exceptions) {
    return Audit(root, under, exceptions).run();
}

std::string ScreenAudit::report(const std::vector<Finding>& findings) {
    // One line for each finding, in the order found; no findings give an empty text.
    std::string out;
    for (const auto& f : findings) out += f.line + "\n";
    return out;
}

// Replaces the whole table instead of adding to it.
void ScreenAudit::setExceptions(std::vector<Exception> exceptions) { table() = std::move(exceptions); }

const std::vector<ScreenAudit::Exception>& ScreenAudit::exceptions() { return table(); }

}  // namespace ui
