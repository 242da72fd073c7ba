/*
 * Lays out its arranged views in a row or column purely through constraints. Changes to the list,
 * to an arranged view's hidden state or to a layout property end in rebuild(), which drops the
 * constraints and spacer views of the last run and makes new ones for the views that are shown.
 * made_ holds just the stack's own constraints, so those added from outside stay. Spacers are
 * subviews too but are not in arranged_, which keeps the removal hook from starting a rebuild
 * within a rebuild.
 */
#include "ui/StackView.h"

#include "ui/InterfaceValues.h"

#include <algorithm>

namespace ui {

namespace {

// How firmly a stack that nothing else sizes keeps to the least room its
// views need: below every hugging priority.
constexpr double kFittingPriority = 50;

// Gives nothing both for a value that is not a string and for a string not in the list, so the
// setters below answer either with badValue and leave the stack as it was.
template <class T>
std::optional<T> named(const base::Value& v, std::initializer_list<std::pair<const char*, T>> names) {
    auto s = v.string();
    if (!s) return std::nullopt;
    for (auto& [n, value] : names)
        if (*s == n) return value;
    return std::nullopt;
}

}  // namespace

UI_DEFINE_VIEW_CLASS(StackView, View,
    cls.property<StackView>("axis", [](StackView& s, const base::Value& v) -> base::ErrorPtr {
        auto a = named<LayoutAxis>(v, {{"horizontal", LayoutAxis::Horizontal}, {"vertical", LayoutAxis::Vertical}});
        if (!a) return InterfaceValues::badValue("axis", v);
        s.setAxis(*a);
        return nullptr;
    });
    cls.property<StackView>("distribution", [](StackView& s, const base::Value& v) -> base::ErrorPtr {
        auto d = named<StackViewDistribution>(v, {{"fill", StackViewDistribution::Fill},
                                                  {"fillEqually", StackViewDistribution::FillEqually},
                                                  {"fillProportionally", StackViewDistribution::FillProportionally},
                                                  {"equalSpacing", StackViewDistribution::EqualSpacing},
                                                  {"equalCentering", StackViewDistribution::EqualCentering}});
        if (!d) return InterfaceValues::badValue("distribution", v);
        s.setDistribution(*d);
        return nullptr;
    });
    cls.property<StackView>("alignment", [](StackView& s, const base::Value& v) -> base::ErrorPtr {
        auto a = named<StackViewAlignment>(v, {{"fill", StackViewAlignment::Fill}, {"leading", StackViewAlignment::Leading},
                                               {"top", StackViewAlignment::Top}, {"center", StackViewAlignment::Center},
                                               {"trailing", StackViewAlignment::Trailing},
                                               {"bottom", StackViewAlignment::Bottom}});
        if (!a) return InterfaceValues::badValue("alignment", v);
        s.setAlignment(*a);
        return nullptr;
    });
    cls.property<StackView>("spacing", [](StackView& s, const base::Value& v) -> base::ErrorPtr {
        auto n = v.number();
        if (!n) return InterfaceValues::badValue("spacing", v);
        s.setSpacing(*n);
        return nullptr;
    });
    cls.property<StackView>("layoutMarginsRelativeArrangement", [](StackView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("layoutMarginsRelativeArrangement", v);
        s.setLayoutMarginsRelativeArrangement(*b);
        return nullptr;
    });
)

StackView::StackView() = default;

std::shared_ptr<StackView> StackView::withArrangedSubviews(const std::vector<std::shared_ptr<View>>& views) {
    auto s = View::make<StackView>();
    for (auto& v : views) s->addArrangedSubview(v);
    return s;
}

// Works on a copy of the list, because adding an arranged view rebuilds the stack, and that can
// add and remove spacer subviews.
base::ErrorPtr StackView::initWithCoder() {
    // The subviews an interface file gives a stack are its arranged views.
    for (auto& v : std::vector<std::shared_ptr<View>>(subviews())) addArrangedSubview(v);
    return nullptr;
}

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) { insertArrangedSubview(view, arranged_.size()); }

void StackView::insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view || view.get() == this) return;
    auto keep = view;
    // A view already arranged is moved, not listed twice, and index counts after it was taken out:
    // with A, B, C, inserting A at 2 gives B, C, A. A larger index means the end.
    arranged_.erase(std::remove(arranged_.begin(), arranged_.end(), keep), arranged_.end());
    // Otherwise constraints made from the view's frame would compete with the stack's.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    arranged_.insert(arranged_.begin() + long(std::min(index, arranged_.size())), keep);
    if (view->superview() != this) addSubview(view);
    rebuild();
}

// Only ends the arranging: the view stays a subview and loses the stack's constraints. An unknown
// view returns without a rebuild, which matters because rebuild() removes its own spacers and
// willRemoveSubview leads here for them too.
void StackView::removeArrangedSubview(const View* view) {
    auto it = std::find_if(arranged_.begin(), arranged_.end(), [&](auto& v) { return v.get() == view; });
    if (it == arranged_.end()) return;
    arranged_.erase(it);
    rebuild();
}

void StackView::willRemoveSubview(View* subview) {
    View::willRemoveSubview(subview);
    removeArrangedSubview(subview);
}

void StackView::subviewDidChangeHidden(View& subview) {
    View::subviewDidChangeHidden(subview);
    if (std::find_if(arranged_.begin(), arranged_.end(), [&](auto& v) { return v.get() == &subview; }) != arranged_.end())
        rebuild();
}

void StackView::setAxis(LayoutAxis axis) {
    axis_ = axis;
    rebuild();
}

void StackView::setDistribution(StackViewDistribution d) {
    distribution_ = d;
    rebuild();
}

void StackView::setAlignment(StackViewAlignment a) {
    alignment_ = a;
    rebuild();
}

void StackView::setSpacing(double s) {
    spacing_ = s;
    rebuild();
}

void StackView::setLayoutMarginsRelativeArrangement(bool r) {
    marginsRelative_ = r;
    rebuild();
}

void StackView::rebuild() {
    // The constraints go before the spacers they refer to.
    removeConstraints(made_);
    made_.clear();
    for (auto& s : spacers_) s->removeFromSuperview();
    spacers_.clear();

    // Hidden views get no constraints here, so the neighbours on both sides close up with a single
    // gap.
    std::vector<View*> shown;
    for (auto& v : arranged_)
        if (!v->isHidden()) shown.push_back(v.get());

    // From here on the code speaks of lead, trail and length along the axis and of their cross
    // counterparts, so that one set of rules serves both axes.
    const bool h = axis_ == LayoutAxis::Horizontal;
    const LayoutAttribute lead = h ? LayoutAttribute::Leading : LayoutAttribute::Top;
    const LayoutAttribute trail = h ? LayoutAttribute::Trailing : LayoutAttribute::Bottom;
    const LayoutAttribute length = h ? LayoutAttribute::Width : LayoutAttribute::Height;
    const LayoutAttribute centre = h ? LayoutAttribute::CenterX : LayoutAttribute::CenterY;
    const LayoutAttribute crossLead = h ? LayoutAttribute::Top : LayoutAttribute::Leading;
    const LayoutAttribute crossTrail = h ? LayoutAttribute::Bottom : LayoutAttribute::Trailing;
    const LayoutAttribute crossLength = h ? LayoutAttribute::Height : LayoutAttribute::Width;
    const LayoutAttribute crossCentre = h ? LayoutAttribute::CenterY : LayoutAttribute::CenterX;
    const gfx::EdgeInsets m = marginsRelative_ ? layoutMargins() : gfx::EdgeInsets{};
    const double mLead = h ? m.left : m.top, mTrail = h ? m.right : m.bottom;
    const double mCrossLead = h ? m.top : m.left, mCrossTrail = h ? m.bottom : m.right;

    auto add = [&](View* a, LayoutAttribute aa, LayoutRelation r, View* b, LayoutAttribute ba, double mult, double c,
                   double priority = LayoutConstraint::kRequired) {
        auto k = LayoutConstraint::make(a, aa, r, b, ba, mult, c);
        k->setPriority(priority);
        made_.push_back(k);
    };
    const auto Eq = LayoutRelation::Equal, Ge = LayoutRelation::GreaterThanOrEqual, Le = LayoutRelation::LessThanOrEqual;
    const auto None = LayoutAttribute::NotAnAttribute;

    if (!shown.empty()) {
        add(shown.front(), lead, Eq, this, lead, 1, mLead);
        // Trailing constants are negative because they move the edge inwards: a margin of 16 puts
        // the last view's end at the stack's end minus 16.
        add(shown.back(), trail, Eq, this, trail, 1, -mTrail);
    }
    const bool spaced = distribution_ == StackViewDistribution::EqualSpacing ||
                        distribution_ == StackViewDistribution::EqualCentering;
    View* firstSpacer = nullptr;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        View* a = shown[i - 1];
        View* b = shown[i];
        if (!spaced) {
            add(b, lead, Eq, a, trail, 1, spacing_);
            continue;
        }
        add(b, lead, Ge, a, trail, 1, spacing_);
        // A hidden spacer between neighbours: the gaps (or the distances of
        // the centres) are its length, the same for every pair.
        auto spacer = View::make();
        spacer->setHidden(true);
        spacer->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(spacer);
        spacers_.push_back(spacer);
        const bool gaps = distribution_ == StackViewDistribution::EqualSpacing;
        add(spacer.get(), lead, Eq, a, gaps ? trail : centre, 1, 0);
        add(spacer.get(), trail, Eq, b, gaps ? lead : centre, 1, 0);
        // The first spacer sets the length for the rest. For centring this is 999, just under
        // required, so that unequal views may break the equal distances before the least spacing
        // gives way.
        if (firstSpacer) add(spacer.get(), length, Eq, firstSpacer, length, 1, 0, gaps ? LayoutConstraint::kRequired : 999);
        else firstSpacer = spacer.get();
    }
    if (distribution_ == StackViewDistribution::FillEqually)
        for (std::size_t i = 1; i < shown.size(); ++i) add(shown[i], length, Eq, shown[0], length, 1, 0);
    if (distribution_ == StackViewDistribution::FillProportionally) {
        double total = 0;
        std::vector<double> own;
        for (View* v : shown) {
            const gfx::Size s = v->intrinsicContentSize();
            own.push_back(std::max(0.0, h ? s.width : s.height));
            total += own.back();
        }
        // The views share what is left after gaps and margins. With own widths of 100 and 50,
        // spacing 10 and a stack 310 wide without margins, fixed is 10 and the views get 310 * 2/3
        // - 10 * 2/3 = 200 and 100, which with the gap fill 310.
        const double fixed = spacing_ * double(shown.size() > 0 ? shown.size() - 1 : 0) + mLead + mTrail;
        if (total > 0)
            for (std::size_t i = 0; i < shown.size(); ++i)
                add(shown[i], length, Eq, this, length, own[i] / total, -fixed * own[i] / total, 999);
    }
    // The gaps have only a lower limit, so the stack's length is drawn weakly towards zero and
    // stops at the least the views need, unless something stronger sizes it.
    if (spaced) add(this, length, Eq, nullptr, None, 0, 0, kFittingPriority);

    for (View* v : shown) {
        switch (alignment_) {
        case StackViewAlignment::Fill:
            add(v, crossLead, Eq, this, crossLead, 1, mCrossLead);
            add(v, crossTrail, Eq, this, crossTrail, 1, -mCrossTrail);
            break;
        case StackViewAlignment::Leading:
            add(v, crossLead, Eq, this, crossLead, 1, mCrossLead);
            // The aligned side is an equation and the other only a limit, so a view can keep its
            // own size across the axis but stays inside the margins.
            add(v, crossTrail, Le, this, crossTrail, 1, -mCrossTrail);
            break;
        case StackViewAlignment::Trailing:
            add(v, crossTrail, Eq, this, crossTrail, 1, -mCrossTrail);
            add(v, crossLead, Ge, this, crossLead, 1, mCrossLead);
            break;
        case StackViewAlignment::Center:
            // Centred between the margins: 20 at the top and 10 at the bottom move the centre down
            // by 5.
            add(v, crossCentre, Eq, this, crossCentre, 1, (mCrossLead - mCrossTrail) / 2);
            add(v, crossLead, Ge, this, crossLead, 1, mCrossLead);
            add(v, crossTrail, Le, this, crossTrail, 1, -mCrossTrail);
            break;
        }
    }
    // Fill ties the stack to both sides of each view; the other alignments leave it free to be
    // larger, so here too a weak pull towards zero makes it fit.
    if (alignment_ != StackViewAlignment::Fill && !shown.empty())
        add(this, crossLength, Eq, nullptr, None, 0, 0, kFittingPriority);
    // All held here, so that they come and go with the stack.
    addConstraints(made_);
}

}  // namespace ui
