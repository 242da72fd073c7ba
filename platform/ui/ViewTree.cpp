#include "ui/ViewTree.h"

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"
#include "ui/TableViewCell.h"
#include "ui/CollectionViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

namespace ui {

namespace {

std::string number(double v) {
    if (std::fabs(v - std::round(v)) < 1e-6) return std::to_string(long(std::round(v)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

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
bool showsItsParts(View& v) { return !dynamic_cast<Button*>(&v) && !dynamic_cast<DatePicker*>(&v); }

bool isPath(const std::string& q) {
    if (q.empty()) return false;
    for (char c : q)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.')) return false;
    return true;
}

}  // namespace

bool ViewTree::isShown(const View& v) { return !v.isHidden() && v.alpha() >= 0.01; }

std::vector<View*> ViewTree::visibleChildren(View& view) {
    std::vector<View*> out;
    if (!showsItsParts(view)) return out;
    for (auto& s : view.subviews())
        if (isShown(*s)) out.push_back(s.get());
    return out;
}

std::string ViewTree::textOf(View& v) {
    if (auto* l = dynamic_cast<Label*>(&v)) return l->text();
    if (auto* b = dynamic_cast<Button*>(&v)) return b->currentTitle().value_or("");
    if (auto* t = dynamic_cast<TextField*>(&v)) return t->text();
    if (auto* t = dynamic_cast<TextView*>(&v)) return t->text();
    return "";
}

std::string ViewTree::describeView(View& v) {
    std::ostringstream out;
    const gfx::Rect f = v.frame();
    out << v.className() << " " << number(f.x()) << "," << number(f.y()) << " " << number(f.width()) << "x" << number(f.height());
    const std::string text = textOf(v);
    if (!text.empty()) out << " " << quoted(text);
    if (auto* t = dynamic_cast<TextField*>(&v); t && t->text().empty() && !t->placeholder().empty())
        out << " placeholder " << quoted(t->placeholder());
    if (auto* p = dynamic_cast<DatePicker*>(&v)) out << " " << quoted(p->dateText());
    if (auto* s = dynamic_cast<ScrollView*>(&v)) {
        const gfx::Point o = s->contentOffset();
        const gfx::Size c = s->contentSize();
        out << " offset " << number(o.x) << "," << number(o.y) << " content " << number(c.width) << "x" << number(c.height);
    }
    if (auto* i = dynamic_cast<ImageView*>(&v); i && i->image()) {
        const gfx::Size s = i->image()->size();
        out << " image " << number(s.width) << "x" << number(s.height);
    }
    const auto label = v.accessibilityLabel();
    if (label && !label->empty() && *label != text) out << " label " << quoted(*label);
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
    if (v.isFirstResponder()) states.push_back("editing");
    if (!v.isUserInteractionEnabled() && dynamic_cast<Control*>(&v)) states.push_back("no touches");
    if (v.accessibilityElementsHidden()) states.push_back("hidden from VoiceOver");
    for (auto& s : states) out << " [" << s << "]";
    if (auto* c = v.owningController()) out << " (" << c->className() << ")";
    return out.str();
}

std::string ViewTree::describe(View& root) {
    std::ostringstream out;
    std::function<void(View&, const std::string&, int)> walk = [&](View& v, const std::string& path, int depth) {
        out << std::string(std::size_t(depth) * 2, ' ') << "[" << path << "] " << describeView(v) << "\n";
        const auto children = visibleChildren(v);
        for (std::size_t i = 0; i < children.size(); ++i) walk(*children[i], path + "." + std::to_string(i), depth + 1);
    };
    if (isShown(root)) walk(root, "0", 0);
    return out.str();
}

View* ViewTree::find(View& root, const std::string& query) {
    if (!isShown(root)) return nullptr;
    if (isPath(query)) {
        std::vector<std::size_t> parts;
        std::stringstream ss(query);
        std::string part;
        while (std::getline(ss, part, '.')) {
            if (part.empty()) return nullptr;
            parts.push_back(std::size_t(std::stoul(part)));
        }
        if (parts.empty() || parts[0] != 0) return nullptr;
        View* v = &root;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const auto children = visibleChildren(*v);
            if (parts[i] >= children.size()) return nullptr;
            v = children[parts[i]];
        }
        return v;
    }
    // The last match in drawing order is the front-most one.
    View* byLabel = nullptr;
    View* byText = nullptr;
    std::function<void(View&)> walk = [&](View& v) {
        const auto label = v.accessibilityLabel();
        if ((label && *label == query) || v.accessibilityIdentifier() == query) byLabel = &v;
        if (textOf(v) == query) byText = &v;
        for (View* c : visibleChildren(v)) walk(*c);
    };
    walk(root);
    return byLabel ? byLabel : byText;
}

}  // namespace ui
