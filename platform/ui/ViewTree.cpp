/*
 * Prints a view hierarchy as text, one line for each shown view, and finds views by path or by
 * their words, judging how much of them a person can see. A path such as 0.2.1 gives positions
 * among visibleChildren; printing, searching and path lookup share that order, so a printed path
 * leads back to its view while the layout stays the same. Visibility comes from a Scene, which
 * records the shown views once in drawing order and works out clipping and covering when a view is
 * first asked about. It holds raw pointers and old frames, so each call builds its own.
 */
#include "ui/ViewTree.h"

#include "gfx/Image.h"
#include "ui/AnimationView.h"
#include "ui/Button.h"
#include "ui/CollectionViewCell.h"
#include "ui/DatePicker.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/PickerView.h"
#include "ui/ProgressRingView.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/VisualEffectView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

namespace ui {

namespace {

// Drops the decimals of a value within a millionth of a whole number: 44.0000001 gives 44, while
// 43.5 stays 43.5 and 0.333 becomes 0.3. The size limit keeps llround within its range.
std::string number(double v) {
    if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
    if (std::fabs(v) < 1e15 && std::fabs(v - std::round(v)) < 1e-6) return std::to_string(std::llround(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Two significant digits, so 0.456 prints as 0.46 and 1 as 1.
std::string fraction(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2g", v);
    return buf;
}

// Escaping line breaks keeps a view's description on one line, which the indented printout depends
// on. Backslashes pass through unchanged.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '"') out += "\\\"";
        else out += c;
    }
    return out + "\"";
}

// The views whose parts are their own business: their subviews stay out.
bool showsItsParts(const View& v) { return !dynamic_cast<const Button*>(&v) && !dynamic_cast<const DatePicker*>(&v); }

// Digits and dots alone make a path, so a search for 12 is read as a position and not as a label
// showing 12. The form of the path is checked later, in find.
bool isPath(const std::string& q) {
    if (q.empty()) return false;
    for (char c : q)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.')) return false;
    return true;
}

// ---- Rectangles as a person sees them: closed, so that a line of no
// width still counts where it lies.

constexpr double kTiny = 0.5;  // points: less than this of a view is not seen

// Touching counts: a rectangle ending at x 10 meets one starting at 10. Callers that need a real
// overlap also test the common part with substantial.
bool meets(const gfx::Rect& a, const gfx::Rect& b) {
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}

// Rectangles that lie apart give a size of 0 instead of a negative one: 0 to 10 and 20 to 30 give
// x 20, width 0.
gfx::Rect common(const gfx::Rect& a, const gfx::Rect& b) {
    const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return gfx::Rect(x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
}

// The small slack absorbs rounding from coordinate conversion, which would otherwise mark a view
// that fits exactly as partly clipped.
bool within(const gfx::Rect& inner, const gfx::Rect& outer) {
    return inner.minX() >= outer.minX() - 1e-6 && inner.minY() >= outer.minY() - 1e-6 &&
           inner.maxX() <= outer.maxX() + 1e-6 && inner.maxY() <= outer.maxY() + 1e-6;
}

bool substantial(const gfx::Rect& r) { return r.width() >= kTiny && r.height() >= kTiny; }

// What is left of r outside c, as up to four rectangles.
std::vector<gfx::Rect> subtract(const gfx::Rect& r, const gfx::Rect& c) {
    // An overlap thinner than kTiny counts as none, and r comes back whole.
    if (!meets(r, c) || !substantial(common(r, c))) return {r};
    std::vector<gfx::Rect> out;
    auto keep = [&](double x0, double y0, double x1, double y1) {
        // Slivers are dropped, so a view with less than half a point left over counts as fully
        // covered.
        gfx::Rect piece(x0, y0, x1 - x0, y1 - y0);
        if (substantial(piece)) out.push_back(piece);
    };
    // The strips above and below take the full width, the side pieces just the height between
    // them, so the pieces do not overlap. Cutting 20,30 50x40 out of 0,0 100x100 gives 0,0 100x30,
    // then 0,70 100x30, 0,30 20x40 and 70,30 30x40.
    const double top = std::max(r.minY(), c.minY()), bottom = std::min(r.maxY(), c.maxY());
    keep(r.minX(), r.minY(), r.maxX(), top);
    keep(r.minX(), bottom, r.maxX(), r.maxY());
    keep(r.minX(), top, std::max(r.minX(), c.minX()), bottom);
    keep(std::min(r.maxX(), c.maxX()), top, r.maxX(), bottom);
    return out;
}

// Whether what lies behind the view cannot be seen through it.
bool hidesWhatIsBehind(View& v, double alpha) {
    // The alpha passed in is the product down from the root, so an opaque view inside a faded
    // parent hides nothing.
    if (alpha < 0.9) return false;
    if (auto c = v.backgroundColor(); c && c->alpha() >= 0.9) return true;
    if (v.layer()->contents()) return true;
    if (auto* bar = dynamic_cast<NavigationBar*>(&v)) return bar->hidesWhatIsBehind();
    if (auto* e = dynamic_cast<VisualEffectView*>(&v); e && e->effect() != BlurEffectStyle::None) return true;
    return false;
}

// Whether a person would look for the view itself (not only for what it
// holds): those are the views whose coverage is worth a mark.
bool showsSomething(View& v) {
    // A label without text or an image view without a picture is not worth a mark, even if it is
    // an accessibility element, because these two tests return first.
    if (dynamic_cast<Label*>(&v)) return !static_cast<Label&>(v).text().empty();
    if (auto* i = dynamic_cast<ImageView*>(&v)) return i->displayedImage() != nullptr;
    return dynamic_cast<Control*>(&v) || dynamic_cast<TextView*>(&v) || dynamic_cast<TableViewCell*>(&v) ||
           dynamic_cast<CollectionViewCell*>(&v) || v.isAccessibilityElement();
}

// Joins the names with commas in table order, as in button,selected. The result is "none" for zero
// and for bits the table does not hold.
std::string traitNames(std::uint64_t t) {
    static const std::pair<std::uint64_t, const char*> names[] = {
        {AccessibilityTraits::Button, "button"}, {AccessibilityTraits::Link, "link"},
        {AccessibilityTraits::Header, "header"}, {AccessibilityTraits::Image, "image"},
        {AccessibilityTraits::Selected, "selected"}, {AccessibilityTraits::PlaysSound, "playsSound"},
        {AccessibilityTraits::KeyboardKey, "keyboardKey"}, {AccessibilityTraits::StaticText, "staticText"},
        {AccessibilityTraits::SummaryElement, "summaryElement"}, {AccessibilityTraits::NotEnabled, "notEnabled"},
        {AccessibilityTraits::UpdatesFrequently, "updatesFrequently"}, {AccessibilityTraits::SearchField, "searchField"},
        {AccessibilityTraits::StartsMediaSession, "startsMediaSession"}, {AccessibilityTraits::Adjustable, "adjustable"},
        {AccessibilityTraits::AllowsDirectInteraction, "allowsDirectInteraction"},
        {AccessibilityTraits::CausesPageTurn, "causesPageTurn"}};
    std::string out;
    for (auto& [bit, name] : names)
        if (t & bit) out += (out.empty() ? "" : ",") + std::string(name);
    return out.empty() ? "none" : out;
}

// The whole part has to be a number that fits: an empty part, trailing characters as in 2x and an
// overflow all give no index.
std::optional<std::size_t> index(const std::string& part) {
    std::size_t v = 0;
    const char* end = part.data() + part.size();
    auto [p, ec] = std::from_chars(part.data(), end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

// Everything shown under a root in drawing order, with what a person can
// see of each. Built once for a whole printout or search.
class Scene {
public:
    // Frames are kept in the root's own coordinates, so the root's rectangle is its bounds, with
    // their origin. If the root is not shown the scene stays empty and sight answers null for any
    // view.
    explicit Scene(View& root) : root_(root) {
        const gfx::Rect b = root.bounds();
        rootRect_ = gfx::Rect(b.x(), b.y(), b.width(), b.height());
        if (ViewTree::isShown(root)) visit(root, root.alpha(), {});
    }

    // Null for a view the walk did not reach: hidden, under a hidden ancestor, inside a button or
    // date picker, or outside the root. The pointer leads into entries_, which stops growing after
    // the constructor, so it holds as long as the scene.
    const ViewTree::Sight* sight(View& v) {
        auto it = index_.find(&v);
        if (it == index_.end()) return nullptr;
        Entry& e = entries_[it->second];
        if (!e.computed) compute(it->second);
        return &e.sight;
    }

private:
    struct Clip {
        View* view;
        gfx::Rect rect;
    };
    struct Entry {
        View* view = nullptr;
        gfx::Rect frame;
        double alpha = 1;
        std::vector<Clip> clips;  // nearest first
        std::size_t end = 0;      // one past its subtree
        bool computed = false;
        ViewTree::Sight sight;
    };

    gfx::Rect inRoot(View& v) const { return v.convertRect(v.bounds(), &root_); }

    // Takes the clips by value, so what one branch adds does not reach its siblings. Alphas
    // multiply on the way down: 0.5 inside 0.5 gives 0.25.
    void visit(View& v, double alpha, std::vector<Clip> clips) {
        // Kept as an index because the recursion appends to entries_ and may move its elements.
        const std::size_t at = entries_.size();
        index_[&v] = at;
        Entry e;
        e.view = &v;
        e.frame = &v == &root_ ? rootRect_ : inRoot(v);
        e.alpha = alpha;
        e.clips = clips;
        entries_.push_back(std::move(e));
        // Added after the entry took its copy, since a view clips its subviews and not itself. The
        // root is left out; compute tests its rectangle separately, to report off-screen instead
        // of clipped.
        if (&v != &root_ && v.clipsToBounds()) clips.insert(clips.begin(), Clip{&v, entries_[at].frame});
        if (showsItsParts(v))
            for (auto& s : v.subviews())
                if (ViewTree::isShown(*s)) visit(*s, alpha * s->alpha(), clips);
        // With the root at 0, a view at 1, its two subviews at 2 and 3 and a sibling at 4, the
        // view at 1 ends at 4, the first entry that can cover it.
        entries_[at].end = entries_.size();
    }

    void compute(std::size_t i) {
        Entry& e = entries_[i];
        e.computed = true;
        ViewTree::Sight& s = e.sight;
        s.frame = e.frame;
        // The root is taken as fully seen and is not tested for covers.
        if (e.view == &root_) {
            s.visible = e.frame;
            s.uncovered = {e.frame};
            return;
        }
        // The nearest cause first: the clipping views around it, then the
        // edges of the screen.
        gfx::Rect visible = e.frame;
        // The first cause found is kept, so a view cut by two clipping ancestors is reported with
        // the nearer one.
        const char* partly = nullptr;
        for (const Clip& c : e.clips) {
            const bool scroll = dynamic_cast<ScrollView*>(c.view) != nullptr;
            if (!meets(e.frame, c.rect)) {
                s.hiddenBy = scroll ? "outside its scroll view" : "clipped";
                return;
            }
            if (!partly && !within(e.frame, c.rect)) partly = scroll ? "partly outside its scroll view" : "partly clipped";
            visible = common(visible, c.rect);
        }
        if (!meets(visible, rootRect_)) {
            s.hiddenBy = "off-screen";
            return;
        }
        if (!partly && !within(visible, rootRect_)) partly = "partly off-screen";
        visible = common(visible, rootRect_);
        // A view can meet two clips one by one and still have nothing inside both; that case ends
        // here. Views that were thin to begin with, such as separator lines, are let through.
        if (substantial(e.frame) && !substantial(visible)) {
            s.hiddenBy = "clipped";
            return;
        }
        s.visible = visible;
        if (partly) s.partly = partly;
        // What lies in front of it (drawn after its subtree) and hides it.
        std::vector<gfx::Rect> left = {visible};
        View* most = nullptr;
        double mostArea = 0;
        // For a view that shows nothing itself the cover search is skipped, and its visible part
        // counts as uncovered.
        if (substantial(visible) && showsSomething(*e.view)) {
            // Starting at e.end skips the view's own subtree, which draws over it but belongs to
            // it, and whatever was drawn earlier, which lies behind.
            for (std::size_t j = e.end; j < entries_.size() && !left.empty(); ++j) {
                Entry& f = entries_[j];
                if (!hidesWhatIsBehind(*f.view, f.alpha)) continue;
                // A cover hides things only where it is itself visible, so long content in a
                // scroll view does not cover what lies beyond that scroll view's edge.
                gfx::Rect cover = f.frame;
                for (const Clip& c : f.clips) cover = common(cover, c.rect);
                if (!substantial(cover) || !meets(cover, visible)) continue;
                const gfx::Rect over = common(cover, visible);
                if (!substantial(over)) continue;
                std::vector<gfx::Rect> next;
                for (auto& r : left)
                    for (auto& piece : subtract(r, cover)) next.push_back(piece);
                left = std::move(next);
                // The largest single overlap gives the name. On a tie the one drawn first keeps
                // it.
                if (over.width() * over.height() > mostArea) {
                    mostArea = over.width() * over.height();
                    most = f.view;
                }
            }
        }
        s.uncovered = left;
        if (!most) return;
        s.coveredBy = most;
        const std::string by = ViewTree::nameOf(root_, *most);
        // Several covers can hide a view together: 100x60 and 100x40 side by side use up a 100x100
        // view, and the first is named. An earlier clipping reason is not replaced by a partial
        // cover.
        if (left.empty()) s.hiddenBy = "covered by " + by;
        else if (s.partly.empty()) s.partly = "partly covered by " + by;
    }

    View& root_;
    gfx::Rect rootRect_;
    std::vector<Entry> entries_;
    std::map<const View*, std::size_t> index_;
};

// Writes class, frame in the superview's coordinates (as 16,20 288x21), contents, accessibility
// data, bracketed states and last the owning controller. Parts with nothing to tell are left out.
std::string line(Scene& scene, View& v) {
    std::ostringstream out;
    const gfx::Rect f = v.frame();
    out << v.className() << " " << number(f.x()) << "," << number(f.y()) << " " << number(f.width()) << "x" << number(f.height());
    const std::string text = ViewTree::textOf(v);
    if (!text.empty()) out << " " << quoted(text);
    if (const std::string shown = v.shownContent(); !shown.empty()) out << " " << shown;
    if (auto* t = dynamic_cast<TextField*>(&v); t && t->text().empty() && !t->placeholder().empty())
        out << " placeholder " << quoted(t->placeholder());
    if (auto* p = dynamic_cast<DatePicker*>(&v)) out << " " << quoted(p->dateText());
    if (auto* s = dynamic_cast<ScrollView*>(&v)) {
        const gfx::Point o = s->contentOffset();
        const gfx::Size c = s->contentSize();
        out << " offset " << number(o.x) << "," << number(o.y) << " content " << number(c.width) << "x" << number(c.height);
    }
    gfx::ImagePtr image;
    if (auto* i = dynamic_cast<ImageView*>(&v)) image = i->displayedImage();
    if (auto* b = dynamic_cast<Button*>(&v)) image = b->currentImage();
    if (image) {
        const gfx::Size s = image->size();
        out << " image ";
        if (!image->source().empty()) out << quoted(image->source()) << " ";
        out << number(s.width) << "x" << number(s.height);
    }
    if (auto* a = dynamic_cast<AnimationView*>(&v)) {
        out << " animation " << quoted(a->animationName());
        if (a->animation()) out << " at " << fraction(a->currentProgress());
        else out << " missing";
    }
    if (auto* r = dynamic_cast<ProgressRingView*>(&v)) out << " ring " << fraction(r->value()) << " of " << number(r->maxValue());
    if (v.alpha() < 1) out << " alpha " << fraction(v.alpha());
    // Printed just when it differs from the text, so the same words do not appear twice.
    const auto label = v.accessibilityLabel();
    if (label && !label->empty() && *label != text) out << " label " << quoted(*label);
    if (const auto& hint = v.accessibilityHint(); hint && !hint->empty()) out << " hint " << quoted(*hint);
    // A switch tells its value through the on or off state below.
    if (auto value = v.accessibilityValue(); value && !value->empty() && !dynamic_cast<Switch*>(&v))
        out << " value " << quoted(*value);
    if (auto traits = v.explicitAccessibilityTraits()) out << " traits " << traitNames(*traits);
    if (!v.accessibilityIdentifier().empty()) out << " id " << quoted(v.accessibilityIdentifier());

    std::vector<std::string> states;
    if (auto* c = dynamic_cast<Control*>(&v)) {
        if (!c->isEnabled()) states.push_back("disabled");
        if (c->isSelected()) states.push_back("selected");
        if (c->isHighlighted()) states.push_back("highlighted");
    }
    if (auto* s = dynamic_cast<Switch*>(&v)) states.push_back(s->isOn() ? "on" : "off");
    if (auto* c = dynamic_cast<TableViewCell*>(&v); c && c->isSelected()) states.push_back("selected");
    if (auto* c = dynamic_cast<CollectionViewCell*>(&v); c && c->isSelected()) states.push_back("selected");
    if (auto* a = dynamic_cast<AnimationView*>(&v); a && a->isAnimationPlaying()) states.push_back("playing");
    if (v.isFirstResponder()) states.push_back("editing");
    if (!v.isUserInteractionEnabled() && dynamic_cast<Control*>(&v)) states.push_back("no touches");
    if (v.accessibilityElementsHidden()) states.push_back("hidden from VoiceOver");
    if (auto* l = dynamic_cast<Label*>(&v); l && !l->text().empty() && !l->showsAllAtFullSize()) {
        const Label::Shown shown = l->shown();
        // A 17 point font at scale 0.8 is reported as 13.6 pt.
        if (shown.scaleFactor < 1)
            states.push_back("font shrunk to " + number(l->font().pointSize() * shown.scaleFactor) + " pt");
        if (shown.truncated) {
            const int lines = shown.lineCount;
            states.push_back("truncated: " + quoted(shown.text) + ", " + std::to_string(lines) +
                             (lines == 1 ? " line" : " lines"));
        }
    }
    // Being hidden outranks being partly hidden, and a view outside the scene gets neither mark.
    if (const ViewTree::Sight* sight = scene.sight(v)) {
        if (!sight->hiddenBy.empty()) states.push_back(sight->hiddenBy);
        else if (!sight->partly.empty()) states.push_back(sight->partly);
    }
    if (ViewTree::lacksAccessibilityLabel(v)) states.push_back("no accessibility label");
    for (auto& s : states) out << " [" << s << "]";
    if (auto* c = v.owningController()) out << " (" << c->className() << ")";
    return out.str();
}

void walk(Scene& scene, std::ostringstream& out, View& v, const std::string& path, int depth) {
    out << std::string(std::size_t(depth) * 2, ' ') << "[" << path << "] " << line(scene, v) << "\n";
    const auto children = ViewTree::visibleChildren(v);
    for (std::size_t i = 0; i < children.size(); ++i) walk(scene, out, *children[i], path + "." + std::to_string(i), depth + 1);
}

// Visits parents before children, in the printed order by place and not in the scene's drawing
// order. It does not test the starting view, so callers check isShown first.
void collect(View& v, const std::function<void(View&)>& each) {
    each(v);
    for (View* c : ViewTree::visibleChildren(v)) collect(*c, each);
}

}  // namespace

// Looks at the view alone. Hidden ancestors are dealt with by walking down from the root or, in
// pathOf, up to it.
bool ViewTree::isShown(const View& v) { return !v.isHidden() && v.alpha() >= 0.01; }

std::vector<View*> ViewTree::visibleChildren(View& view) {
    std::vector<View*> out;
    // Buttons and date pickers are leaves of the printed tree; their lines carry the title or date
    // instead.
    if (!showsItsParts(view)) return out;
    for (auto& s : view.subviews())
        if (isShown(*s)) out.push_back(s.get());
    // Top to bottom, then left to right; views at one place keep their order.
    auto key = [](const View* v) {
        const gfx::Rect f = v->frame();
        // Rounding to hundredths of a point puts y 10.001 and 10.002 in one row, so tiny layout
        // differences do not override the left-to-right order.
        return std::make_pair(std::round(f.minY() * 100), std::round(f.minX() * 100));
    };
    std::stable_sort(out.begin(), out.end(), [&](const View* a, const View* b) { return key(a) < key(b); });
    return out;
}

std::string ViewTree::textOf(View& v) {
    if (auto* l = dynamic_cast<Label*>(&v)) return l->text();
    if (auto* b = dynamic_cast<Button*>(&v)) return b->currentTitle().value_or("");
    if (auto* t = dynamic_cast<TextField*>(&v)) return t->text();
    if (auto* t = dynamic_cast<TextView*>(&v)) return t->text();
    return "";
}

// The scene covers the whole root even for one line, because what clips or covers the view lies
// elsewhere in the tree.
std::string ViewTree::describeView(View& root, View& view) {
    Scene scene(root);
    return line(scene, view);
}

std::string ViewTree::describe(View& root) {
    std::ostringstream out;
    Scene scene(root);
    if (isShown(root)) walk(scene, out, root, "0", 0);
    return out.str();
}

// Paths still count from the root, so they can be passed to find as printed. A view without a path
// gives an empty string.
std::string ViewTree::describeSubtree(View& root, View& view) {
    const std::string path = pathOf(root, view);
    if (path.empty()) return "";
    std::ostringstream out;
    Scene scene(root);
    walk(scene, out, view, path, 0);
    return out.str();
}

// Climbs to the root and puts each position in front: a third child under the root's second child
// gives .2, then .1.2, and at last 0.1.2. The result is empty if the climb misses the root or
// meets a view that is hidden or part of a button or date picker.
std::string ViewTree::pathOf(View& root, View& view) {
    std::string path;
    for (View* v = &view; v != &root; v = v->superview()) {
        View* parent = v->superview();
        if (!parent || !isShown(*v)) return "";
        const auto siblings = visibleChildren(*parent);
        auto it = std::find(siblings.begin(), siblings.end(), v);
        if (it == siblings.end()) return "";
        path = "." + std::to_string(it - siblings.begin()) + path;
    }
    return isShown(root) ? "0" + path : "";
}

// Falls back on the accessibility label when there is no text, and leaves out the path when the
// view has none.
std::string ViewTree::nameOf(View& root, View& view) {
    std::string name = view.className();
    std::string text = textOf(view);
    if (text.empty()) text = view.accessibilityLabel().value_or("");
    if (!text.empty()) name += " " + quoted(text);
    const std::string path = pathOf(root, view);
    return path.empty() ? name : name + " " + path;
}

// Returns a copy, as the scene and its entries end with this call.
ViewTree::Sight ViewTree::sightOf(View& root, View& view) {
    Scene scene(root);
    const Sight* s = scene.sight(view);
    if (s) return *s;
    Sight none;
    none.hiddenBy = "not shown";
    return none;
}

// One scene serves the whole list. The result has an entry for each view in the same order,
// unshown ones included, so callers can match them by index.
std::vector<ViewTree::Sight> ViewTree::sightsOf(View& root, const std::vector<View*>& views) {
    Scene scene(root);
    std::vector<Sight> out;
    out.reserve(views.size());
    for (View* v : views) {
        if (const Sight* s = scene.sight(*v)) {
            out.push_back(*s);
            continue;
        }
        Sight none;
        none.hiddenBy = "not shown";
        out.push_back(none);
    }
    return out;
}

// A control answers by its enabled state alone, so a disabled one is not tappable even with a tap
// recognizer attached. Ancestors that refuse touches are not considered.
bool ViewTree::isTappable(View& v) {
    if (!v.isUserInteractionEnabled()) return false;
    if (auto* c = dynamic_cast<Control*>(&v)) return c->isEnabled();
    for (auto& g : v.gestureRecognizers())
        if (g->isEnabled() && dynamic_cast<TapGestureRecognizer*>(g.get())) return true;
    return false;
}

bool ViewTree::lacksAccessibilityLabel(View& v) {
    if (!isTappable(v)) return false;
    if (const auto label = v.accessibilityLabel(); label && !label->empty()) return false;
    // Climbs from the view itself: no label is missed if the view or an ancestor is hidden from
    // VoiceOver, or if a labelled ancestor is an accessibility element and speaks for what it
    // holds.
    for (View* a = &v; a; a = a->superview()) {
        if (a->accessibilityElementsHidden()) return false;
        if (a != &v && a->isAccessibilityElement() && a->accessibilityLabel() && !a->accessibilityLabel()->empty()) return false;
    }
    return true;
}

// Matches label, identifier or text exactly, case included, and lists a view once however many of
// them match. Covered and off-screen views come too; find sorts those out.
std::vector<View*> ViewTree::findAll(View& root, const std::string& query) {
    std::vector<View*> out;
    if (!isShown(root)) return out;
    collect(root, [&](View& v) {
        const auto label = v.accessibilityLabel();
        if ((label && *label == query) || v.accessibilityIdentifier() == query || textOf(v) == query) out.push_back(&v);
    });
    return out;
}

// Answers with a view or with a problem text saying why not. A path names its view directly,
// whether or not it can be seen; words have to lead to a single visible view.
ViewTree::Found ViewTree::find(View& root, const std::string& query) {
    Found found;
    auto none = [&] {
        found.problem = "No view " + quoted(query) + " on the screen";
        return found;
    };
    if (!isShown(root)) return none();
    if (isPath(query)) {
        std::vector<std::size_t> parts;
        std::stringstream ss(query);
        std::string part;
        while (std::getline(ss, part, '.')) {
            auto i = index(part);
            if (!i) return none();
            parts.push_back(*i);
        }
        // getline yields no empty part after a final dot, so 0.1. would pass as 0.1 without the
        // first test. The leading 0 is the root itself.
        if (query.back() == '.' || parts.empty() || parts[0] != 0) return none();
        View* v = &root;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const auto children = visibleChildren(*v);
            if (parts[i] >= children.size()) return none();
            v = children[parts[i]];
        }
        found.view = v;
        return found;
    }
    const auto all = findAll(root, query);
    Scene scene(root);
    std::vector<View*> seen;
    for (View* v : all)
        if (const Sight* s = scene.sight(*v); s && s->seen()) seen.push_back(v);
    // A label under a button that carries the same words: a touch there
    // reaches the button, which is what the words name.
    if (seen.size() > 1) {
        std::vector<View*> reached;
        for (View* v : seen) {
            // The middle of the visible part is tried, since the middle of the frame may be
            // clipped away. It is in the root's coordinates, as hitTest on the root needs.
            const gfx::Rect visible = scene.sight(*v)->visible;
            View* hit = root.hitTest({visible.midX(), visible.midY()});
            // Take a label "Save" with a clear button of the same label over it: the touch lands
            // on the button, so the label is dropped and the button stays. A match lying inside
            // the other one is not dropped for this reason.
            const bool underAnother = hit && std::any_of(seen.begin(), seen.end(), [&](View* other) {
                return other != v && hit->isDescendantOf(other) && !v->isDescendantOf(other);
            });
            if (!underAnother) reached.push_back(v);
        }
        // Used just when it settles the matter; otherwise the message below lists all the visible
        // matches.
        if (reached.size() == 1) seen = reached;
    }
    if (seen.size() == 1) {
        found.view = seen.front();
        return found;
    }
    if (seen.size() > 1) {
        std::string paths;
        for (View* v : seen) paths += (paths.empty() ? "" : ", ") + pathOf(root, *v);
        found.problem = "Several views " + quoted(query) + " on the screen: " + paths + " (name one by its path)";
        return found;
    }
    if (all.empty()) return none();
    // The first match supplies the reason. Its sight is not null, because findAll and Scene go
    // through the same set of shown views.
    found.problem = quoted(query) + " cannot be seen: " + pathOf(root, *all.front()) + " is " + scene.sight(*all.front())->hiddenBy;
    return found;
}

// One entry for each view with text that can be seen, in reading order within each parent. Labels
// give what they display, which can be shorter than their text, and an empty text field gives its
// placeholder.
std::string ViewTree::textOnScreen(View& root) {
    std::string out;
    if (!isShown(root)) return out;
    Scene scene(root);
    collect(root, [&](View& v) {
        std::string text;
        if (auto* l = dynamic_cast<Label*>(&v)) text = l->displayedText();
        else if (auto* t = dynamic_cast<TextField*>(&v)) text = t->text().empty() ? t->placeholder() : t->text();
        else text = textOf(v);
        if (text.empty()) return;
        const Sight* s = scene.sight(v);
        if (!s || !s->seen()) return;
        out += text + "\n";
    });
    return out;
}

}  // namespace ui
