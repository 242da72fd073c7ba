/*
 * Lays items out in lines, caches their frames by section, and keeps cells only for the items
 * whose frames meet the visible bounds. computeLayout asks the data source for counts and sizes;
 * updateVisibleCells then compares the frames with cells_, recycling what has left and requesting
 * what has come in. Layout passes, scrolling and the queries about visible cells all lead to that
 * update, so they share one set of cells. Selection is stored by index path in selected_, apart
 * from the cells, and so outlives scrolling. Touches highlight a cell and end in userSelectItem,
 * which reports to the delegate, whereas selection from code does not.
 */
#include "ui/CollectionView.h"

#include "base/SystemConsole.h"
#include "ui/Touch.h"

#include <algorithm>

namespace ui {

UI_DEFINE_VIEW_CLASS(CollectionView, ScrollView)

CollectionView::CollectionView() : layout_(std::make_shared<CollectionViewFlowLayout>()) {}

CollectionView::~CollectionView() = default;

std::shared_ptr<CollectionView> CollectionView::withLayout(const gfx::Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout) {
    auto c = View::make<CollectionView>(frame);
    c->setCollectionViewLayout(std::move(layout));
    return c;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout) {
    // A null layout is replaced by a default flow layout, so layout_ can be read elsewhere without
    // a check.
    layout_ = layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>();
    layoutDirty_ = true;
    setNeedsLayout();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    // Index 0 puts it behind the cells; its frame is set in updateVisibleCells.
    if (backgroundView_) insertSubview(backgroundView_, 0);
}

void CollectionView::registerClass(const ViewClass& cellClass, const std::string& identifier) {
    reuse_.registerClass(cellClass, identifier);
}

void CollectionView::registerNib(const std::string& interfaceFile, const std::string& identifier, std::shared_ptr<base::Bundle> bundle) {
    reuse_.registerNib(interfaceFile, identifier, std::move(bundle));
}

// Returns null when nothing is registered or the registration yields no cell. Only a cell made
// from a class is given the layout's item size here; one from an interface file keeps its loaded
// size until updateVisibleCells sets the frame. The identifier must be set, because the reuse
// queue pools a cell under it and does not keep cells without one.
std::shared_ptr<CollectionViewCell> CollectionView::makeCell(const std::string& identifier) {
    const auto* registration = reuse_.registration(identifier);
    if (!registration) return nullptr;
    auto made = CellReuseQueue<CollectionViewCell>::make(*registration);
    if (made.error) {
        base::SystemConsole::log("CollectionView: " + made.error->description());
        return nullptr;
    }
    auto& cell = made.cell;
    if (!cell) {
        base::SystemConsole::log("CollectionView: what is registered for \"" + identifier + "\" makes no collection cell");
        return nullptr;
    }
    if (registration->cls) cell->initWithFrame(gfx::Rect(gfx::Point{}, layout_->itemSize));
    cell->setReuseIdentifier(identifier);
    return cell;
}

void CollectionView::wrongCellClass(const CollectionViewCell& cell, const ViewClass& wanted, const std::string& identifier) {
    base::SystemConsole::log("CollectionView: the cell for \"" + identifier + "\" is a " + cell.className() + ", not a " +
                             wanted.name());
}

// A pooled cell is preferred, and a new one is made only when the pool is empty. The two kinds of
// failure, no registration and a registration that makes no cell, are logged separately.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, IndexPath ip) {
    if (auto cell = reuse_.dequeue(identifier)) return cell;
    if (!reuse_.registration(identifier)) {
        base::SystemConsole::log("CollectionView: unable to dequeue a cell with identifier \"" + identifier + "\" for item " +
                                 ip.toString() + ": no class or interface file is registered for it");
        return nullptr;
    }
    return makeCell(identifier);
}

void CollectionView::recycle(const std::shared_ptr<CollectionViewCell>& cell, IndexPath ip) {
    // The copy keeps the cell alive should the callback release the caller's reference. The
    // callback comes first, while the cell is still in the view with its selection state; the
    // queue then removes and resets it.
    auto keep = cell;
    if (did_end_displaying_cell) did_end_displaying_cell(*this, *cell, ip);
    reuse_.recycle(keep);
}

void CollectionView::recycleAll() {
    // The map is emptied before any callback runs, so code called from recycle cannot alter the
    // map being walked.
    auto cells = std::move(cells_);
    cells_.clear();
    for (auto& [ip, cell] : cells) recycle(cell, ip);
}

void CollectionView::computeLayout() {
    // The flag and the size are recorded before the data source is called. A callback that asks
    // this view for counts then finds the layout current and gets what is filled in so far,
    // instead of starting the computation again.
    layoutDirty_ = false;
    const gfx::Rect b = bounds();
    layoutBounds_ = b.size;
    const bool vertical = layout_->scrollDirection == CollectionViewScrollDirection::Vertical;
    // Without a callback there is one section; negative counts are treated as 0, here and for
    // items.
    const long sections = number_of_sections ? std::max(0L, number_of_sections(*this)) : 1;
    frames_.assign(std::size_t(sections), {});
    double along = 0;  // the scrolling axis
    for (long s = 0; s < sections; ++s) {
        const gfx::EdgeInsets in = inset_for_section ? inset_for_section(*this, s) : layout_->sectionInset;
        const double lineSpacing = minimum_line_spacing_for_section ? minimum_line_spacing_for_section(*this, s)
                                                                    : layout_->minimumLineSpacing;
        const double itemSpacing = minimum_interitem_spacing_for_section ? minimum_interitem_spacing_for_section(*this, s)
                                                                         : layout_->minimumInteritemSpacing;
        const long items = number_of_items_in_section ? std::max(0L, number_of_items_in_section(*this, s)) : 0;
        // Lines run across the scrolling axis: left to right when scrolling vertically, top to
        // bottom when scrolling horizontally. pos moves along a line, and along moves from line to
        // line.
        const double lineStart = vertical ? in.left : in.top;
        const double lineEnd = vertical ? b.width() - in.right : b.height() - in.bottom;
        along += vertical ? in.top : in.left;
        auto& frames = frames_[std::size_t(s)];
        std::size_t lineFirst = 0;
        double pos = lineStart, lineDepth = 0;
        auto closeLine = [&] {
            // Centre the line's items across its depth.
            for (std::size_t i = lineFirst; i < frames.size(); ++i) {
                gfx::Rect& f = frames[i];
                if (vertical) f.origin.y += (lineDepth - f.height()) / 2;
                else f.origin.x += (lineDepth - f.width()) / 2;
            }
        };
        for (long i = 0; i < items; ++i) {
            const gfx::Size size = size_for_item ? size_for_item(*this, {s, i}) : layout_->itemSize;
            const double length = vertical ? size.width : size.height;
            const double depth = vertical ? size.height : size.width;
            // The first item of a line stays even when it is longer than the line, so no empty
            // line is made. With a width of 320, insets of 10, items 100 wide and spacing 10,
            // items start at 10 and 120; a third at 230 would end at 330, past 310, and wraps. The
            // small tolerance keeps rounding from wrapping an item that fits exactly.
            if (pos > lineStart && pos + length > lineEnd + 1e-9) {
                closeLine();
                along += lineDepth + lineSpacing;
                pos = lineStart;
                lineDepth = 0;
                lineFirst = frames.size();
            }
            frames.push_back(vertical ? gfx::Rect(pos, along, size.width, size.height) : gfx::Rect(along, pos, size.width, size.height));
            pos += length + itemSpacing;
            lineDepth = std::max(lineDepth, depth);
        }
        // The last line is closed here, with no line spacing after it. An empty section adds only
        // its insets.
        closeLine();
        along += lineDepth + (vertical ? in.bottom : in.right);
    }
    // Across the scrolling axis the content is exactly as large as the bounds.
    setContentSize(vertical ? gfx::Size{b.width(), along} : gfx::Size{along, b.height()});
}

void CollectionView::ensureLayout() {
    // Only the size is compared, so scrolling, which moves the bounds' origin, does not compute
    // the layout again.
    if (layoutDirty_ || !(layoutBounds_ == bounds().size)) computeLayout();
}

void CollectionView::updateVisibleCells() {
    // Callbacks below may ask for visible cells, which leads back here; such a nested call returns
    // at once and the caller sees cells_ as it stands.
    if (updatingCells_) return;
    updatingCells_ = true;
    auto self = sharedFromThis();
    ensureLayout();
    const gfx::Rect visible = bounds();
    std::set<IndexPath> wanted;
    // Checks the frame of every item, so the cost grows with the total item count, not with what
    // is visible.
    for (long s = 0; s < long(frames_.size()); ++s)
        for (long i = 0; i < long(frames_[std::size_t(s)].size()); ++i)
            if (frames_[std::size_t(s)][std::size_t(i)].intersects(visible)) wanted.insert({s, i});
    // Leaving cells are recycled before new ones are requested, so the data source can dequeue
    // them in this same pass. Each entry is erased before its cell is recycled, so the callback no
    // longer finds the item in cells_.
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        const IndexPath ip = it->first;
        it = cells_.erase(it);
        recycle(cell, ip);
    }
    for (const IndexPath& ip : wanted) {
        const gfx::Rect frame = frames_[std::size_t(ip.section)][std::size_t(ip.row)];
        if (auto it = cells_.find(ip); it != cells_.end()) {
            it->second->setFrame(frame);
            continue;
        }
        std::shared_ptr<CollectionViewCell> cell = cell_for_item ? cell_for_item(*this, ip) : nullptr;
        if (!cell) {
            base::SystemConsole::log("CollectionView: the data source gave no cell for item " + ip.toString());
            // A plain cell fills the gap and is stored like the others, so the data source is not
            // asked again while the item stays visible.
            cell = View::make<CollectionViewCell>();
        }
        cell->setFrame(frame);
        if (cell->superview() != this) addSubview(cell);
        cells_[ip] = cell;
        // The state comes from selected_, because recycling cleared it on the cell. The display
        // callback follows once the frame, superview and selection are set.
        cell->setSelected(selected_.count(ip) > 0);
        if (will_display_cell) will_display_cell(*this, *cell, ip);
    }
    if (backgroundView_) {
        // The bounds' origin follows the scroll offset, so the background stays still while the
        // content moves, and it is put behind the cells again after new ones are added.
        backgroundView_->setFrame(bounds());
        sendSubviewToBack(backgroundView_.get());
    }
    updatingCells_ = false;
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleCells();
}

// Updates directly, without waiting for a layout pass.
void CollectionView::contentOffsetDidChange() { updateVisibleCells(); }

// Recycles every cell, with the end-display callback for each, and clears the selection without
// telling the delegate. The layout is computed unconditionally because counts and sizes can change
// while the bounds do not. New cells come with the next layout pass or the next query for visible
// cells.
void CollectionView::reloadData() {
    auto self = sharedFromThis();
    recycleAll();
    selected_.clear();
    computeLayout();
    setNeedsLayout();
}

long CollectionView::numberOfSections() {
    ensureLayout();
    return long(frames_.size());
}

// Answers from the cached frames; a section out of range has 0 items, which userSelectItem relies
// on to reject bad paths.
long CollectionView::numberOfItemsInSection(long s) {
    ensureLayout();
    return s >= 0 && s < long(frames_.size()) ? long(frames_[std::size_t(s)].size()) : 0;
}

// Null for an item outside the visible bounds, even when the item exists.
std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(IndexPath ip) {
    updateVisibleCells();
    auto it = cells_.find(ip);
    return it == cells_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    updateVisibleCells();
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (auto& [ip, c] : cells_) out.push_back(c);
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    updateVisibleCells();
    std::vector<IndexPath> out;
    for (auto& [ip, c] : cells_) out.push_back(ip);
    return out;
}

// Looks only among the cells now in use and compares by identity, so a recycled cell has no index
// path.
std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) {
    for (auto& [ip, c] : cells_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

// The point is in content coordinates; one in the spacing or insets between items gives none.
std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(gfx::Point p) {
    ensureLayout();
    for (long s = 0; s < long(frames_.size()); ++s)
        for (long i = 0; i < long(frames_[std::size_t(s)].size()); ++i)
            if (frames_[std::size_t(s)][std::size_t(i)].contains(p)) return IndexPath{s, i};
    return std::nullopt;
}

gfx::Rect CollectionView::frameForItemAtIndexPath(IndexPath ip) {
    ensureLayout();
    if (ip.section < 0 || ip.section >= long(frames_.size())) return {};
    const auto& f = frames_[std::size_t(ip.section)];
    if (ip.row < 0 || ip.row >= long(f.size())) return {};
    return f[std::size_t(ip.row)];
}

void CollectionView::scrollToItemAtIndexPath(IndexPath ip, CollectionViewScrollPosition position, bool animated) {
    const gfx::Rect r = frameForItemAtIndexPath(ip);
    const gfx::Rect b = bounds();
    gfx::Point o = b.origin;
    switch (position) {
    case CollectionViewScrollPosition::Top: o.y = r.minY(); break;
    case CollectionViewScrollPosition::CenteredVertically: o.y = r.midY() - b.height() / 2; break;
    case CollectionViewScrollPosition::Bottom: o.y = r.maxY() - b.height(); break;
    case CollectionViewScrollPosition::Left: o.x = r.minX(); break;
    case CollectionViewScrollPosition::CenteredHorizontally: o.x = r.midX() - b.width() / 2; break;
    case CollectionViewScrollPosition::Right: o.x = r.maxX() - b.width(); break;
    case CollectionViewScrollPosition::None: scrollRectToVisible(r, animated); return;
    }
    // The wanted offset is held to the scrollable range: an item at 900 aimed at the top, with a
    // largest offset of 600, stops at 600. The limits must be in order for clamp.
    const gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    setContentOffset({std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)}, animated);
}

void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> ip, bool animated, CollectionViewScrollPosition position) {
    // No index path clears the whole selection, even when multiple selection is allowed. The set
    // is copied because each deselection erases from it.
    if (!allowsMultipleSelection_ || !ip)
        for (auto s : std::vector<IndexPath>(selected_.begin(), selected_.end()))
            if (!ip || s != *ip) deselectItemAtIndexPath(s, animated);
    if (!ip) return;
    selected_.insert(*ip);
    if (auto it = cells_.find(*ip); it != cells_.end()) it->second->setSelected(true);
    if (position != CollectionViewScrollPosition::None) scrollToItemAtIndexPath(*ip, position, animated);
}

void CollectionView::deselectItemAtIndexPath(IndexPath ip, bool) {
    selected_.erase(ip);
    if (auto it = cells_.find(ip); it != cells_.end()) it->second->setSelected(false);
}

// should_select_item is asked before a tap that deselects as well. With multiple selection a
// second tap on an item deselects it; with single selection it reports the item as selected again.
void CollectionView::userSelectItem(IndexPath ip) {
    if (!allowsSelection_ || ip.row < 0 || ip.row >= numberOfItemsInSection(ip.section)) return;
    if (should_select_item && !should_select_item(*this, ip)) return;
    auto self = sharedFromThis();
    if (allowsMultipleSelection_ && selected_.count(ip)) {
        deselectItemAtIndexPath(ip, false);
        if (did_deselect_item) did_deselect_item(*this, ip);
        return;
    }
    // Done here and not left to selectItemAtIndexPath, which would drop the old selection without
    // reporting it.
    if (!allowsMultipleSelection_)
        for (auto s : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            if (s == ip) continue;
            deselectItemAtIndexPath(s, false);
            if (did_deselect_item) did_deselect_item(*this, s);
        }
    selectItemAtIndexPath(ip, false, CollectionViewScrollPosition::None);
    if (did_select_item) did_select_item(*this, ip);
}

// Climbs from the touched view to a cell that is a direct subview of this view, so a cell of
// another collection nested inside one of ours is passed over.
CollectionViewCell* CollectionView::cellUnder(const Touch& touch) {
    for (View* v = touch.view; v && v != this; v = v->superview())
        if (auto* cell = dynamic_cast<CollectionViewCell*>(v); cell && v->superview() == this) return cell;
    return nullptr;
}

void CollectionView::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) {
    if (touches.empty() || !allowsSelection_) return;
    if (auto* cell = cellUnder(*touches.front())) {
        cell->setHighlighted(true);
        // The member does not keep the cell alive; touchesEnded and touchesCancelled lock it and
        // cope with a cell that is gone.
        touchedCell_ = std::static_pointer_cast<CollectionViewCell>(cell->sharedFromThis());
    }
}

void CollectionView::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) {
    auto cell = touchedCell_.lock();
    touchedCell_.reset();
    if (!cell || touches.empty()) return;
    cell->setHighlighted(false);
    // A touch lifted outside the cell, or on a cell recycled in the meantime, selects nothing. The
    // highlight has already been removed by then.
    if (cell->superview() != this || !cell->bounds().contains(touches.front()->locationInView(cell.get()))) return;
    if (auto ip = indexPathForCell(*cell)) userSelectItem(*ip);
}

void CollectionView::touchesCancelled(const std::vector<std::shared_ptr<Touch>>&) {
    if (auto cell = touchedCell_.lock()) cell->setHighlighted(false);
    touchedCell_.reset();
}

}  // namespace ui
