/*
 * Shows rows grouped in sections in a scrolling column, holding cells for the rows in view and
 * handing the others to a reuse queue. Callbacks supply counts, heights and views; rebuildGeometry
 * turns the counts and heights into section positions, and updateVisibleCells matches the cells,
 * headers and footers to the current bounds. That update runs on layout, on a change of offset and
 * from several queries. Setters that affect heights mark the geometry dirty, and it is rebuilt
 * when next needed. Selection is kept by index path, apart from the cells, so it survives their
 * reuse.
 */
#include "ui/TableView.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "ui/InterfaceValues.h"
#include "ui/Label.h"
#include "ui/TableViewIndex.h"
#include "ui/Touch.h"

#include <algorithm>

namespace ui {

UI_DEFINE_VIEW_CLASS(TableView, ScrollView,
    cls.property<TableView>("style", [](TableView& t, const base::Value& v) -> base::ErrorPtr {
        auto s = v.string();
        if (s == std::optional<std::string>("plain")) t.setStyle(TableViewStyle::Plain);
        else if (s == std::optional<std::string>("grouped")) t.setStyle(TableViewStyle::Grouped);
        else return InterfaceValues::badValue("style", v);
        return nullptr;
    });
    cls.property<TableView>("rowHeight", [](TableView& t, const base::Value& v) -> base::ErrorPtr {
        auto n = v.number();
        if (!n) return InterfaceValues::badValue("rowHeight", v);
        t.setRowHeight(*n);
        return nullptr;
    });
    cls.property<TableView>("separatorStyle", [](TableView& t, const base::Value& v) -> base::ErrorPtr {
        auto s = v.string();
        if (s == std::optional<std::string>("none")) t.setSeparatorStyle(TableViewSeparatorStyle::None);
        else if (s == std::optional<std::string>("singleLine")) t.setSeparatorStyle(TableViewSeparatorStyle::SingleLine);
        else return InterfaceValues::badValue("separatorStyle", v);
        return nullptr;
    });
)

TableView::TableView() { setAlwaysBounceVertical(true); }

TableView::~TableView() = default;

std::shared_ptr<TableView> TableView::withStyle(const gfx::Rect& frame, TableViewStyle style) {
    auto t = View::make<TableView>(frame);
    t->setStyle(style);
    return t;
}

// Overwrites both section heights with those of the style, whatever they held before.
void TableView::setStyle(TableViewStyle s) {
    style_ = s;
    sectionHeaderHeight_ = s == TableViewStyle::Grouped ? 35 : 22;
    sectionFooterHeight_ = s == TableViewStyle::Grouped ? 17 : 22;
    geometryDirty_ = true;
    setNeedsLayout();
}

void TableView::setRowHeight(double h) {
    rowHeight_ = h;
    geometryDirty_ = true;
    setNeedsLayout();
}

// Separators take no height, so the geometry stays valid; the next layout pass hands the new
// setting to the cells.
void TableView::setSeparatorStyle(TableViewSeparatorStyle s) {
    separatorStyle_ = s;
    setNeedsLayout();
}

void TableView::setSeparatorColor(std::optional<gfx::Color> c) {
    separatorColor_ = std::move(c);
    setNeedsLayout();
}

// The view goes in at index 0, below the rows. updateVisibleCells counts on that when it inserts a
// first cell at index 1.
void TableView::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(v);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    geometryDirty_ = true;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(v);
    if (tableFooterView_) addSubview(tableFooterView_);
    geometryDirty_ = true;
    setNeedsLayout();
}

// ---- Registration and reuse

void TableView::registerClass(const ViewClass& cellClass, const std::string& identifier) {
    reuse_.registerClass(cellClass, identifier);
}

void TableView::registerNib(const std::string& interfaceFile, const std::string& identifier, std::shared_ptr<base::Bundle> bundle) {
    reuse_.registerNib(interfaceFile, identifier, std::move(bundle));
}

// Makes a new cell from what is registered for the identifier. An unregistered identifier gives
// null without a log entry, while a registration that fails or yields no table cell is logged and
// gives null too.
std::shared_ptr<TableViewCell> TableView::makeCell(const std::string& identifier) {
    const auto* registration = reuse_.registration(identifier);
    if (!registration) return nullptr;
    auto made = CellReuseQueue<TableViewCell>::make(*registration);
    if (made.error) {
        base::SystemConsole::log("TableView: " + made.error->description());
        return nullptr;
    }
    auto& cell = made.cell;
    if (!cell) {
        if (registration->cls)
            base::SystemConsole::log("TableView: the class " + registration->cls->name() + " registered for \"" + identifier +
                                     "\" makes no table cell");
        else
            base::SystemConsole::log("TableView: the interface file \"" + registration->nib + "\" holds no table cell");
        return nullptr;
    }
    // A cell made from a class starts at the table's width and the row height, or the default
    // height when rowHeight_ is not positive. One from an interface file is not resized here.
    if (registration->cls)
        cell->initWithFrame(gfx::Rect(0, 0, bounds().width(), rowHeight_ > 0 ? rowHeight_ : kDefaultRowHeight));
    cell->setReuseIdentifier(identifier);
    return cell;
}

void TableView::wrongCellClass(const TableViewCell& cell, const ViewClass& wanted, const std::string& identifier) {
    base::SystemConsole::log("TableView: the cell for \"" + identifier + "\" is a " + cell.className() + ", not a " +
                             wanted.name());
}

// Prefers a pooled cell and makes one otherwise. The result is null if the pool has none and
// makeCell fails, so callers of this form must check it.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    if (auto cell = reuse_.dequeue(identifier)) return cell;
    return makeCell(identifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier, IndexPath ip) {
    // A pooled cell is enough even without a registration. With neither, the failure is logged
    // together with the row, which the form without an index path does not do.
    if (!reuse_.registration(identifier) && !reuse_.hasPooled(identifier)) {
        base::SystemConsole::log("TableView: unable to dequeue a cell with identifier \"" + identifier + "\" for row " +
                                 ip.toString() + ": no class or interface file is registered for it");
        return nullptr;
    }
    return dequeueReusableCell(identifier);
}

// The copy holds the cell through the callback, even if the callback drops the reference that was
// passed in. The callback runs before the cell enters the queue, so it still sees the cell as it
// was displayed.
void TableView::recycle(const std::shared_ptr<TableViewCell>& cell, IndexPath ip) {
    auto keep = cell;
    if (did_end_displaying_cell) did_end_displaying_cell(*this, *cell, ip);
    reuse_.recycle(keep);
}

void TableView::recycleAll() {
    // The map is emptied before the callbacks in recycle run, so they find no cells left in the
    // table and cannot disturb the loop. Headers and footers are dropped rather than pooled.
    auto cells = std::move(cells_);
    cells_.clear();
    for (auto& [ip, cell] : cells) recycle(cell, ip);
    for (auto& [s, v] : headers_) v->removeFromSuperview();
    for (auto& [s, v] : footers_) v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
}

// ---- Geometry

bool TableView::hasHeaderContent(long s) const {
    if (view_for_header_in_section) return true;
    return title_for_header_in_section && title_for_header_in_section(const_cast<TableView&>(*this), s).has_value();
}

bool TableView::hasFooterContent(long s) const {
    if (view_for_footer_in_section) return true;
    return title_for_footer_in_section && title_for_footer_in_section(const_cast<TableView&>(*this), s).has_value();
}

// The row's own callback overrides rowHeight_. If the outcome is kAutomaticDimension, the estimate
// callback decides, then a positive estimatedRowHeight_, then the default height. Negative results
// become 0, so the rows after it cannot move upwards.
double TableView::measureRow(IndexPath ip) {
    double h = rowHeight_;
    if (height_for_row) h = height_for_row(*this, ip);
    if (h == kAutomaticDimension) {
        if (estimated_height_for_row) h = estimated_height_for_row(*this, ip);
        else h = estimatedRowHeight_ > 0 ? estimatedRowHeight_ : kDefaultRowHeight;
    }
    return std::max(0.0, h);
}

void TableView::rebuildGeometry() {
    // Cleared before the callbacks run, so one that asks the table for its geometry does not start
    // a second rebuild. Such a callback still sees the previous sections, as the new ones are
    // built aside and moved in at the end.
    geometryDirty_ = false;
    // Without a callback there is one section, and a negative count is taken as none.
    const long count = number_of_sections ? std::max(0L, number_of_sections(*this)) : 1;
    const bool estimates = estimatedRowHeight_ > 0 || estimated_height_for_row;
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    std::vector<Section> sections(static_cast<std::size_t>(count));
    for (long s = 0; s < count; ++s) {
        Section& sec = sections[std::size_t(s)];
        sec.top = y;
        // A negative height, from here or from the callback, asks for the default; 0 is kept and
        // means no header. For example, a plain section at top 50 with a titled header of 22,
        // three rows of 44 and no footer has its rows start at 72 and ends at 204, where the next
        // section begins.
        double h = -1;
        if (height_for_header_in_section) h = height_for_header_in_section(*this, s);
        if (h < 0) h = (style_ == TableViewStyle::Grouped || hasHeaderContent(s)) ? sectionHeaderHeight_ : 0;
        sec.header = h;
        double f = -1;
        if (height_for_footer_in_section) f = height_for_footer_in_section(*this, s);
        if (f < 0) f = (style_ == TableViewStyle::Grouped || hasFooterContent(s)) ? sectionFooterHeight_ : 0;
        sec.footer = f;
        const long rows = number_of_rows_in_section ? std::max(0L, number_of_rows_in_section(*this, s)) : 0;
        std::vector<double> heights(std::size_t(rows), 0.0);
        // Without estimates the real heights are asked for in the loop below, for the whole table.
        // With them the rows start unmeasured, and updateVisibleCells asks for real heights as
        // rows come into view.
        sec.measured.assign(std::size_t(rows), !estimates);
        for (long r = 0; r < rows; ++r) {
            const IndexPath ip{s, r};
            if (!estimates) heights[std::size_t(r)] = measureRow(ip);
            else if (estimated_height_for_row) heights[std::size_t(r)] = std::max(0.0, estimated_height_for_row(*this, ip));
            else heights[std::size_t(r)] = estimatedRowHeight_;
        }
        sec.rows.assign(heights);
        y = sec.bottom();
    }
    // The sections must be in place before the content size is set, since a size that moves the
    // offset can lead back into updateVisibleCells.
    sections_ = std::move(sections);
    const double footer = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    setContentSize({bounds().width(), y + footer});
}

void TableView::ensureGeometry() {
    if (geometryDirty_) rebuildGeometry();
}

// The path must lie within the current sections and rows, as nothing is checked here; callers
// bring the geometry up to date first.
double TableView::rowTop(IndexPath ip) const {
    const Section& sec = sections_[std::size_t(ip.section)];
    return sec.rowsTop() + sec.rows.sumBefore(std::size_t(ip.row));
}

// Returns the rows that overlap the band from top up to but not including bottom, in row order.
// The binary searches rely on sections and rows lying in order without negative heights.
std::vector<IndexPath> TableView::rowsBetween(double top, double bottom) const {
    std::vector<IndexPath> out;
    // Sections lie in order: the first whose bottom is below the band's top.
    auto first = std::partition_point(sections_.begin(), sections_.end(), [&](const Section& sec) { return sec.bottom() <= top; });
    for (auto it = first; it != sections_.end() && it->top < bottom; ++it) {
        const Section& sec = *it;
        if (sec.bottom() <= top) continue;
        const long s = long(it - sections_.begin());
        const double rowsTop = sec.rowsTop();
        auto rowTopAt = [&](std::size_t r) { return rowsTop + sec.rows.sumBefore(r); };
        // The first row reaching the band, and back over rows that reach it
        // as well once rounded (empty rows at its edge).
        std::size_t r = sec.rows.firstReaching(top - rowsTop);
        while (r > 0 && rowTopAt(r - 1) + sec.rows[r - 1] >= top) --r;
        for (; r < sec.rows.size(); ++r) {
            const double y = rowTopAt(r), h = sec.rows[r];
            if (y >= bottom) break;
            // Touching the band's top edge is not enough for a row with height. With rows of 44
            // from 0 and a band of 44 to 100, row 0 ends at 44 and is left out, rows 1 and 2 are
            // taken, and row 3 at 132 ends the loop. An empty row counts if its position lies in
            // the band.
            if (y + h > top || (h == 0 && y >= top)) out.push_back({s, long(r)});
        }
    }
    return out;
}

// The header and footer views keep their own heights and take the table's width. The footer
// follows the last section, or the header view when there are no sections.
void TableView::layoutTopAndBottomViews() {
    const double w = bounds().width();
    if (tableHeaderView_) {
        const gfx::Rect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame(gfx::Rect(0, 0, w, f.height()));
    }
    double bottom = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    if (!sections_.empty()) bottom = sections_.back().bottom();
    if (tableFooterView_) {
        const gfx::Rect f = tableFooterView_->frame();
        tableFooterView_->setFrame(gfx::Rect(0, bottom, w, f.height()));
    }
    if (backgroundView_) {
        // The bounds move with the scroll offset, so the background stays still on screen while
        // the rows pass over it.
        backgroundView_->setFrame(bounds());
        sendSubviewToBack(backgroundView_.get());
    }
}

void TableView::updateVisibleCells() {
    // Setting the content size, and callbacks that query the table, can lead back here; such a
    // nested call returns at once and leaves the work to the running one. The shared pointer below
    // keeps the table alive if a callback releases it, so the table must be owned by one.
    if (updatingCells_) return;
    updatingCells_ = true;
    auto self = sharedFromThis();
    ensureGeometry();
    gfx::Rect visible = bounds();
    double top = visible.minY(), bottom = visible.maxY();
    auto visibleRows = [&] { return rowsBetween(top, bottom); };
    // Rows with estimated heights are measured as they come into view, and
    // the rows below move with them.
    for (int pass = 0; pass < 4; ++pass) {
        // Rows that turn out shorter than estimated let further rows into view. With a band of
        // 600, estimates of 100 and real heights of 44, the passes measure rows 0 to 5, 6 to 9, 10
        // to 11 and then 12. A row still unmeasured after the fourth pass is laid out at its
        // estimate and measured at a later update.
        bool changed = false;
        for (const IndexPath& ip : visibleRows()) {
            Section& sec = sections_[std::size_t(ip.section)];
            if (sec.measured[std::size_t(ip.row)]) continue;
            sec.measured[std::size_t(ip.row)] = true;
            const double h = measureRow(ip);
            if (h != sec.rows[std::size_t(ip.row)]) {
                sec.rows.set(std::size_t(ip.row), h);
                changed = true;
            }
        }
        if (!changed) break;
        // A changed height shifts the sections after it, so the tops are laid out again before the
        // next search, which needs them in order.
        double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
        for (auto& sec : sections_) {
            sec.top = y;
            y = sec.bottom();
        }
        setContentSize({visible.width(), y + (tableFooterView_ ? tableFooterView_->frame().height() : 0)});
        // A shorter content may have moved the offset back.
        visible = bounds();
        top = visible.minY();
        bottom = visible.maxY();
    }

    const auto rows = visibleRows();
    const std::set<IndexPath> wanted(rows.begin(), rows.end());
    // Cells that left the view are recycled before new ones are asked for, so cell_for_row can
    // reuse them in this same update.
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        // The cell is copied and its entry erased first, so the callback in recycle no longer
        // finds it under its path and the iterator has already moved on.
        auto cell = it->second;
        const IndexPath ip = it->first;
        it = cells_.erase(it);
        recycle(cell, ip);
    }
    const double width = visible.width();
    for (const IndexPath& ip : rows) {
        const gfx::Rect frame(0, rowTop(ip), width, sections_[std::size_t(ip.section)].rows[std::size_t(ip.row)]);
        auto found = cells_.find(ip);
        if (found != cells_.end()) {
            // A row that stays in view keeps its cell and merely moves; cell_for_row is not asked
            // again for it until the cell has been recycled, for instance by reloadData.
            found->second->setFrame(frame);
            continue;
        }
        std::shared_ptr<TableViewCell> cell = cell_for_row ? cell_for_row(*this, ip) : nullptr;
        // An empty cell fills the row, so the rest of the update can count on having one.
        if (!cell) {
            base::SystemConsole::log("TableView: the data source gave no cell for row " + ip.toString());
            cell = View::make<TableViewCell>();
        }
        cell->setFrame(frame);
        // When row 2 scrolls in above rows 3 to 5, the cell after it is that of row 3 and it goes
        // just below that one. This must come before the cell is entered in cells_, or the last
        // entry could be the new cell itself. A cell that is already a subview keeps its place.
        if (cell->superview() != this) {
            // Cells lie in the order of their rows, under headers and the index.
            auto next = cells_.upper_bound(ip);
            if (next != cells_.end()) insertSubviewBelow(cell, next->second.get());
            else if (!cells_.empty()) insertSubviewAbove(cell, cells_.rbegin()->second.get());
            else insertSubview(cell, backgroundView_ ? 1 : 0);
        }
        // Entered before will_display_cell runs, so that callback can find the cell's path with
        // indexPathForCell.
        cells_[ip] = cell;
        // A reused cell may still carry the state of its former row, so it is set from the
        // selection in both directions.
        cell->setSelected(selected_.count(ip) > 0);
        if (will_display_cell) will_display_cell(*this, *cell, ip);
    }

    const std::optional<gfx::Color> separator =
        separatorStyle_ == TableViewSeparatorStyle::None
            ? std::nullopt
            : std::optional<gfx::Color>(separatorColor_.value_or(gfx::Color(0.78, 0.78, 0.8, 1)));
    for (auto& [ip, cell] : cells_) cell->setSeparator(separator);

    // Section headers and footers in view; plain headers stay at the top
    // until the end of their section pushes them away.
    const double pinned = top + contentInset().top;
    for (long s = 0; s < long(sections_.size()); ++s) {
        const Section& sec = sections_[std::size_t(s)];
        const bool inView = !(sec.bottom() <= top || sec.top >= bottom);
        auto place = [&](std::map<long, std::shared_ptr<View>>& views, bool header) {
            const double h = header ? sec.header : sec.footer;
            auto it = views.find(s);
            // A view is dropped once its section leaves the band or its height is not positive.
            // When the section returns, the callbacks are asked for a new one.
            if (!inView || h <= 0) {
                if (it != views.end()) {
                    it->second->removeFromSuperview();
                    views.erase(it);
                }
                return;
            }
            if (it == views.end()) {
                std::shared_ptr<View> v = header ? (view_for_header_in_section ? view_for_header_in_section(*this, s) : nullptr)
                                                 : (view_for_footer_in_section ? view_for_footer_in_section(*this, s) : nullptr);
                // The title is the fallback, both without a view callback and when that callback
                // returns null. With no title either, nothing is stored, so the callbacks are
                // asked again at the next update while any height reserved for the section stays
                // blank.
                if (!v) {
                    auto title = header ? (title_for_header_in_section ? title_for_header_in_section(*this, s) : std::nullopt)
                                        : (title_for_footer_in_section ? title_for_footer_in_section(*this, s) : std::nullopt);
                    if (!title) return;
                    auto label = View::make<Label>();
                    label->setText(*title);
                    v = label;
                }
                it = views.emplace(s, v).first;
                addSubview(v);
            }
            double y = header ? sec.top : sec.bottom() - sec.footer;
            // Take a section from 100 to 300 with a header of 22 and no footer. With the pinned
            // line at 50 the header stands at 100, at 150 it stands at 150, and at 290 it stops at
            // 278, pushed 12 points above the line.
            if (header && style_ == TableViewStyle::Plain)
                y = std::min(std::max(sec.top, pinned), sec.bottom() - sec.footer - sec.header);
            it->second->setFrame(gfx::Rect(0, y, width, h));
            // Repeated on each update because cells may have been inserted since. The section
            // index is placed after this loop for the same reason, so it ends up above the
            // headers.
            bringSubviewToFront(it->second.get());
        };
        place(headers_, true);
        place(footers_, false);
    }
    layoutTopAndBottomViews();
    placeSectionIndex();
    updatingCells_ = false;
}

// Asks for the titles on each update. With none, the index view is taken out of the table but kept
// for later use, which is why sectionIndexTitles also checks its superview.
void TableView::placeSectionIndex() {
    const auto titles = section_index_titles ? section_index_titles(*this) : std::vector<std::string>{};
    if (titles.empty()) {
        if (index_) index_->removeFromSuperview();
        return;
    }
    if (!index_) {
        index_ = View::make<TableViewIndex>();
        // The index view may outlive the table if something else holds it, so the handler checks
        // before using the table. A strong reference would form a cycle, as the table owns the
        // index view and that owns the handler.
        std::weak_ptr<Object> weak = weak_from_this();
        index_->on_touch = [this, weak](std::size_t i) {
            if (!weak.expired()) touchSectionIndexTitle(i);
        };
    }
    index_->setTitleColor(sectionIndexColor_);
    index_->setBackgroundColor(sectionIndexBackground_);
    index_->setTitles(titles);
    const gfx::Rect b = bounds();
    index_->setFrame(gfx::Rect(b.maxX() - TableViewIndex::kWidth, b.minY(), TableViewIndex::kWidth, b.height()));
    if (index_->superview() != this) addSubview(index_);
    bringSubviewToFront(index_.get());
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // A new width changes no stored height, so the content size is adjusted without asking the
    // callbacks again. Dirty geometry is left alone, since its rebuild sets the size itself.
    if (!geometryDirty_ && contentSize().width != bounds().width()) setContentSize({bounds().width(), contentSize().height});
    updateVisibleCells();
}

void TableView::contentOffsetDidChange() { updateVisibleCells(); }

// ---- Queries

void TableView::reloadData() {
    BASE_ASSERT_MAIN_THREAD();
    auto self = sharedFromThis();
    // The cells go back while their old index paths still fit the old sections. The selection is
    // then cleared without did_deselect_row, and the counts are current on return, while new cells
    // come with the next update.
    recycleAll();
    selected_.clear();
    rebuildGeometry();
    setNeedsLayout();
}

long TableView::numberOfSections() {
    ensureGeometry();
    return long(sections_.size());
}

long TableView::numberOfRowsInSection(long section) {
    ensureGeometry();
    if (section < 0 || section >= long(sections_.size())) return 0;
    return long(sections_[std::size_t(section)].rows.size());
}

// Brings the cells up to date first, then returns null for a row out of view. When called from a
// callback during an update, it sees just the cells placed so far.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath ip) {
    updateVisibleCells();
    auto it = cells_.find(ip);
    return it == cells_.end() ? nullptr : it->second;
}

// Looks at the cells as they stand, without an update, so a cell that has been recycled has no
// path.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    for (auto& [ip, c] : cells_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

// Spans include their top and exclude their bottom: with rows of 44 from 0, a point at 44 belongs
// to row 1. The horizontal position is ignored, and points on headers, footers or below the rows
// give nothing.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point p) {
    ensureGeometry();
    // The row whose span holds the point; empty rows hold none.
    auto first = std::partition_point(sections_.begin(), sections_.end(), [&](const Section& sec) { return sec.bottom() <= p.y; });
    for (auto it = first; it != sections_.end() && it->top <= p.y; ++it) {
        const Section& sec = *it;
        const double rowsTop = sec.rowsTop();
        auto rowTopAt = [&](std::size_t r) { return rowsTop + sec.rows.sumBefore(r); };
        std::size_t r = sec.rows.firstReaching(p.y - rowsTop);
        while (r > 0 && rowTopAt(r - 1) + sec.rows[r - 1] > p.y) --r;
        for (; r < sec.rows.size(); ++r) {
            const double y = rowTopAt(r), h = sec.rows[r];
            if (y > p.y) break;
            if (p.y >= y && p.y < y + h) return IndexPath{long(it - sections_.begin()), long(r)};
        }
    }
    return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    updateVisibleCells();
    std::vector<IndexPath> out;
    for (auto& [ip, c] : cells_) out.push_back(ip);
    return out;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    updateVisibleCells();
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (auto& [ip, c] : cells_) out.push_back(c);
    return out;
}

// A path outside the table gives an empty rectangle, which scrollToRowAtIndexPath takes as a sign
// to do nothing.
gfx::Rect TableView::rectForRowAtIndexPath(IndexPath ip) {
    ensureGeometry();
    if (ip.section < 0 || ip.section >= long(sections_.size())) return {};
    const Section& sec = sections_[std::size_t(ip.section)];
    if (ip.row < 0 || ip.row >= long(sec.rows.size())) return {};
    return gfx::Rect(0, rowTop(ip), bounds().width(), sec.rows[std::size_t(ip.row)]);
}

gfx::Rect TableView::rectForSection(long s) {
    ensureGeometry();
    if (s < 0 || s >= long(sections_.size())) return {};
    const Section& sec = sections_[std::size_t(s)];
    return gfx::Rect(0, sec.top, bounds().width(), sec.bottom() - sec.top);
}

// This is the header's place within the content; a pinned plain header may currently stand lower,
// as its view's frame tells.
gfx::Rect TableView::rectForHeaderInSection(long s) {
    ensureGeometry();
    if (s < 0 || s >= long(sections_.size())) return {};
    const Section& sec = sections_[std::size_t(s)];
    return gfx::Rect(0, sec.top, bounds().width(), sec.header);
}

gfx::Rect TableView::rectForFooterInSection(long s) {
    ensureGeometry();
    if (s < 0 || s >= long(sections_.size())) return {};
    const Section& sec = sections_[std::size_t(s)];
    return gfx::Rect(0, sec.bottom() - sec.footer, bounds().width(), sec.footer);
}

std::shared_ptr<View> TableView::headerViewForSection(long s) {
    updateVisibleCells();
    auto it = headers_.find(s);
    return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(long s) {
    updateVisibleCells();
    auto it = footers_.find(s);
    return it == footers_.end() ? nullptr : it->second;
}

void TableView::scrollToRowAtIndexPath(IndexPath ip, TableViewScrollPosition position, bool animated) {
    const gfx::Rect r = rectForRowAtIndexPath(ip);
    // Width and height must both be 0, so a row of height 0 in a table with width can still be
    // scrolled to.
    if (r.isEmpty() && r.height() == 0 && r.width() == 0) return;
    const gfx::Rect b = bounds();
    const gfx::EdgeInsets in = contentInset();
    // Positions refer to the area between the insets. With bounds 500 high and a top inset of 64,
    // h is 436, and a row from 1000 to 1044 gives an offset of 936 for Top, 740 for Middle and 544
    // for Bottom. None moves just far enough to show a row that sticks out, and prefers its top
    // edge.
    const double h = b.height() - in.top - in.bottom;
    double y = b.minY();
    switch (position) {
    case TableViewScrollPosition::Top: y = r.minY() - in.top; break;
    case TableViewScrollPosition::Middle: y = r.midY() - in.top - h / 2; break;
    case TableViewScrollPosition::Bottom: y = r.maxY() - in.top - h; break;
    case TableViewScrollPosition::None:
        if (r.minY() < b.minY() + in.top) y = r.minY() - in.top;
        else if (r.maxY() > b.minY() + in.top + h) y = r.maxY() - in.top - h;
        break;
    }
    // Rows near either end may not reach the position asked for, as the offset stays within the
    // scrollable range.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({b.minX(), y}, animated);
}

// ---- Selection

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    return *selected_.begin();
}

// Selects from code, without the selection callbacks and without regard to allowsSelection_. No
// path clears the whole selection. A row out of view is merely recorded, and its cell picks up the
// state when it is made.
void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position) {
    if (!ip) {
        // Works on a copy, since deselecting erases from the set being walked.
        for (auto s : std::vector<IndexPath>(selected_.begin(), selected_.end())) deselectRowAtIndexPath(s, animated);
        return;
    }
    if (!allowsMultipleSelection_)
        for (auto s : std::vector<IndexPath>(selected_.begin(), selected_.end()))
            if (s != *ip) deselectRowAtIndexPath(s, animated);
    selected_.insert(*ip);
    if (auto it = cells_.find(*ip); it != cells_.end()) it->second->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath ip, bool animated) {
    selected_.erase(ip);
    if (auto it = cells_.find(ip); it != cells_.end()) it->second->setSelected(false, animated);
}

// Handles a tap: will_select_row may send it to another row or refuse it by returning nothing.
// With multiple selection a second tap deselects; otherwise a tap on the selected row runs
// did_select_row again.
void TableView::userSelectRow(IndexPath ip) {
    // A section past the end has 0 rows, so the row check covers that case as well.
    if (!allowsSelection_ || ip.section < 0 || ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section)) return;
    auto self = sharedFromThis();
    std::optional<IndexPath> target = will_select_row ? will_select_row(*this, ip) : std::optional<IndexPath>(ip);
    if (!target) return;
    if (allowsMultipleSelection_ && selected_.count(*target)) {
        deselectRowAtIndexPath(*target, false);
        if (did_deselect_row) did_deselect_row(*this, *target);
        return;
    }
    // The other rows are deselected here rather than in selectRowAtIndexPath so that
    // did_deselect_row hears of them, before did_select_row runs for the new one.
    if (!allowsMultipleSelection_) {
        for (auto s : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            if (s == *target) continue;
            deselectRowAtIndexPath(s, false);
            if (did_deselect_row) did_deselect_row(*this, s);
        }
    }
    selectRowAtIndexPath(*target, false, TableViewScrollPosition::None);
    if (did_select_row) did_select_row(*this, *target);
}

// Climbs from the touched view to a cell lying directly in this table. A cell of a table nested
// inside a row is passed over, as its superview is another view.
TableViewCell* TableView::cellUnder(const Touch& touch) {
    for (View* v = touch.view; v; v = v->superview()) {
        if (v == this) return nullptr;
        if (auto* cell = dynamic_cast<TableViewCell*>(v); cell && v->superview() == this) return cell;
    }
    return nullptr;
}

void TableView::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) {
    if (touches.empty()) return;
    TableViewCell* cell = cellUnder(*touches.front());
    if (!cell || !allowsSelection_) return;
    auto ip = indexPathForCell(*cell);
    // A refused highlight also rules out selection: touchedCell_ stays unset, and touchesEnded
    // does nothing without it.
    if (!ip || (should_highlight_row && !should_highlight_row(*this, *ip))) return;
    cell->setHighlighted(true);
    touchedCell_ = std::static_pointer_cast<TableViewCell>(cell->sharedFromThis());
}

// Moving changes nothing; whether the finger is still on the cell is decided in touchesEnded.
void TableView::touchesMoved(const std::vector<std::shared_ptr<Touch>>&) {}

void TableView::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) {
    auto cell = touchedCell_.lock();
    touchedCell_.reset();
    if (!cell || touches.empty()) return;
    cell->setHighlighted(false);
    // The cell may have left the table during the touch, or the finger may have slid off it;
    // neither selects. The path is looked up now, not at the start, so it fits the row the cell
    // shows at this moment.
    if (cell->superview() != this || !cell->bounds().contains(touches.front()->locationInView(cell.get()))) return;
    if (auto ip = indexPathForCell(*cell)) userSelectRow(*ip);
}

// Takes the highlight back without selecting.
void TableView::touchesCancelled(const std::vector<std::shared_ptr<Touch>>&) {
    if (auto cell = touchedCell_.lock()) cell->setHighlighted(false);
    touchedCell_.reset();
}

// ---- Side index

std::vector<std::string> TableView::sectionIndexTitles() const { return index_ && index_->superview() ? index_->titles() : std::vector<std::string>{}; }

// The titles are asked for anew, so an index from an older list is checked against the current
// one. Without a mapping callback, title i stands for section i.
void TableView::touchSectionIndexTitle(std::size_t i) {
    const auto titles = section_index_titles ? section_index_titles(*this) : std::vector<std::string>{};
    if (i >= titles.size()) return;
    const long section = section_for_section_index_title ? section_for_section_index_title(*this, titles[i], long(i)) : long(i);
    if (section < 0 || section >= numberOfSections()) return;
    // Puts the section's top just below the top inset: a section at 500 with an inset of 64 asks
    // for an offset of 436, kept within the scrollable range for sections near the end.
    const double y = std::clamp(rectForSection(section).minY() - contentInset().top, minimumContentOffset().y,
                                maximumContentOffset().y);
    setContentOffset({contentOffset().x, y});
}

}  // namespace ui
