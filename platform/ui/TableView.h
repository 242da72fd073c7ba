#pragma once

#include "base/Error.h"
#include "ui/CellReuseQueue.h"
#include "ui/IndexPath.h"
#include "ui/RowHeights.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace base {
class Bundle;
}

namespace ui {

class TableViewIndex;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewSeparatorStyle { None, SingleLine };

// A scroll view of rows in sections. Counts and heights are asked for at
// once by reloadData and endUpdates; cells when their rows come into view
// (at layout, or when a query such as visibleCells needs them). Cells go
// back to a pool by reuse identifier when their rows leave the view or the
// data is reloaded, and dequeueReusableCell hands them out again after
// prepareForReuse. Content size is the sum of the table header, the section
// headers, rows and footers and the table footer. A tap on a row selects
// it: will_select_row, then did_deselect_row for the row it replaces, then
// did_select_row; selecting from code tells the delegate nothing.
//
// Batch updates check the data source's new counts against the old ones
// and the inserted and deleted rows and sections; a mismatch is an error
// value (also a console line) and the table reloads its data.
class TableView : public ScrollView {
    UI_VIEW_CLASS(TableView)
public:
    static constexpr double kAutomaticDimension = -1;
    static constexpr double kDefaultRowHeight = 44;
    static constexpr const char* kErrorDomain = "ui.TableViewErrorDomain";
    enum ErrorCode { InvalidUpdate = 1 };

    TableView();
    ~TableView() override;
    static std::shared_ptr<TableView> withStyle(const gfx::Rect& frame, TableViewStyle style);

    TableViewStyle style() const { return style_; }
    void setStyle(TableViewStyle s);
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    // 0: no estimates; rows are measured when they come into view otherwise.
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
    // Heights of headers and footers that have a view or a title (or every
    // one in the grouped style).
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; }
    TableViewSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewSeparatorStyle s);
    std::optional<gfx::Color> separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<gfx::Color> c);
    std::optional<gfx::Color> sectionIndexColor() const { return sectionIndexColor_; }
    void setSectionIndexColor(std::optional<gfx::Color> c) { sectionIndexColor_ = std::move(c); }
    std::optional<gfx::Color> sectionIndexBackgroundColor() const { return sectionIndexBackground_; }
    void setSectionIndexBackgroundColor(std::optional<gfx::Color> c) { sectionIndexBackground_ = std::move(c); }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false) { editing_ = editing; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> v);

    // Cells by reuse identifier: a class, or an interface file whose first
    // top-level object is the cell.
    void registerClass(const ViewClass& cellClass, const std::string& identifier);
    template <class T>
    void registerClass(const std::string& identifier) {
        registerClass(T::viewClass(), identifier);
    }
    void registerNib(const std::string& interfaceFile, const std::string& identifier,
                     std::shared_ptr<base::Bundle> bundle = nullptr);
    // A pooled cell (after prepareForReuse), else a new one of the
    // registered kind; none when neither exists.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // The same, for a registered identifier; an unregistered one is a
    // console line and none.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, IndexPath indexPath);
    // The same as the class asked for: a cell of another class under the
    // identifier is a console line and none.
    template <class T>
    std::shared_ptr<T> dequeueReusableCell(const std::string& identifier, IndexPath indexPath) {
        auto cell = dequeueReusableCell(identifier, indexPath);
        auto typed = std::dynamic_pointer_cast<T>(cell);
        if (cell && !typed) wrongCellClass(*cell, T::viewClass(), identifier);
        return typed;
    }

    void reloadData();
    long numberOfSections();
    long numberOfRowsInSection(long section);
    // The cell of a row in view; none otherwise.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point);
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    gfx::Rect rectForRowAtIndexPath(IndexPath indexPath);
    gfx::Rect rectForSection(long section);
    gfx::Rect rectForHeaderInSection(long section);
    gfx::Rect rectForFooterInSection(long section);
    std::shared_ptr<View> headerViewForSection(long section);
    std::shared_ptr<View> footerViewForSection(long section);
    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);

    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);
    // A tap on the row by the user (tests and the console).
    void userSelectRow(IndexPath indexPath);

    void beginUpdates();
    base::ErrorPtr endUpdates();
    // Outside beginUpdates and endUpdates each is an update of its own.
    base::ErrorPtr insertRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    base::ErrorPtr deleteRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    base::ErrorPtr reloadRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    base::ErrorPtr insertSections(const std::vector<long>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    base::ErrorPtr deleteSections(const std::vector<long>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);
    base::ErrorPtr reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation = TableViewRowAnimation::Automatic);

    // The side index shown now, and a touch on one of its titles.
    std::vector<std::string> sectionIndexTitles() const;
    void touchSectionIndexTitle(std::size_t index);

    // The data source.
    std::function<long(TableView&)> number_of_sections;
    std::function<long(TableView&, long section)> number_of_rows_in_section;
    std::function<std::shared_ptr<TableViewCell>(TableView&, IndexPath)> cell_for_row;
    std::function<std::optional<std::string>(TableView&, long section)> title_for_header_in_section;
    std::function<std::optional<std::string>(TableView&, long section)> title_for_footer_in_section;
    std::function<std::vector<std::string>(TableView&)> section_index_titles;
    std::function<long(TableView&, const std::string& title, long index)> section_for_section_index_title;
    // The delegate (besides the scroll view's).
    std::function<double(TableView&, IndexPath)> height_for_row;
    std::function<double(TableView&, IndexPath)> estimated_height_for_row;
    std::function<double(TableView&, long section)> height_for_header_in_section;
    std::function<double(TableView&, long section)> height_for_footer_in_section;
    std::function<std::shared_ptr<View>(TableView&, long section)> view_for_header_in_section;
    std::function<std::shared_ptr<View>(TableView&, long section)> view_for_footer_in_section;
    std::function<void(TableView&, TableViewCell&, IndexPath)> will_display_cell;
    std::function<void(TableView&, TableViewCell&, IndexPath)> did_end_displaying_cell;
    std::function<bool(TableView&, IndexPath)> should_highlight_row;
    std::function<std::optional<IndexPath>(TableView&, IndexPath)> will_select_row;
    std::function<void(TableView&, IndexPath)> did_select_row;
    std::function<void(TableView&, IndexPath)> did_deselect_row;

    void layoutSubviews() override;
    void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches) override;

protected:
    void contentOffsetDidChange() override;

private:
    struct Section {
        double top = 0;
        double header = 0;
        double footer = 0;
        RowHeights rows;
        std::vector<bool> measured;
        double rowsTop() const { return top + header; }
        double rowsHeight() const { return rows.total(); }
        double bottom() const { return top + header + rowsHeight() + footer; }
    };
    struct Update {
        enum Kind { InsertRow, DeleteRow, ReloadRow, InsertSection, DeleteSection, ReloadSection } kind;
        IndexPath row;
        long section = 0;
    };

    void rebuildGeometry();
    void ensureGeometry();
    void layoutTopAndBottomViews();
    void updateVisibleCells();
    double measureRow(IndexPath ip);
    double rowTop(IndexPath ip) const;
    // The rows in the band from top to bottom (content coordinates), in order.
    std::vector<IndexPath> rowsBetween(double top, double bottom) const;
    bool hasHeaderContent(long section) const;
    bool hasFooterContent(long section) const;
    void recycle(const std::shared_ptr<TableViewCell>& cell, IndexPath ip);
    void recycleAll();
    std::shared_ptr<TableViewCell> makeCell(const std::string& identifier);
    void wrongCellClass(const TableViewCell& cell, const ViewClass& wanted, const std::string& identifier);
    TableViewCell* cellUnder(const Touch& touch);
    base::ErrorPtr invalidUpdate(const std::string& text);
    void placeSectionIndex();

    TableViewStyle style_ = TableViewStyle::Plain;
    double rowHeight_ = kDefaultRowHeight;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_ = 22;
    double sectionFooterHeight_ = 22;
    TableViewSeparatorStyle separatorStyle_ = TableViewSeparatorStyle::SingleLine;
    std::optional<gfx::Color> separatorColor_;
    std::optional<gfx::Color> sectionIndexColor_;
    std::optional<gfx::Color> sectionIndexBackground_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool editing_ = false;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;

    CellReuseQueue<TableViewCell> reuse_;
    std::vector<Section> sections_;
    bool geometryDirty_ = true;
    bool updatingCells_ = false;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells_;
    std::map<long, std::shared_ptr<View>> headers_;
    std::map<long, std::shared_ptr<View>> footers_;
    std::set<IndexPath> selected_;
    std::shared_ptr<TableViewIndex> index_;
    std::weak_ptr<TableViewCell> touchedCell_;

    int updateDepth_ = 0;
    std::vector<long> oldCounts_;
    std::vector<Update> updates_;
};

}  // namespace ui
