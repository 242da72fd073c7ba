#include "ui/TableView.h"

#include "base/SystemConsole.h"

#include <algorithm>
#include <map>
#include <set>

// Batch updates of a table view: inserted, deleted and reloaded rows and
// sections checked against the data source's counts, and the cells of the
// rows that stay moved to their new places.

namespace ui {

void TableView::beginUpdates() {
    if (updateDepth_++ > 0) return;
    ensureGeometry();
    oldCounts_.clear();
    for (auto& sec : sections_) oldCounts_.push_back(long(sec.rows.size()));
    updates_.clear();
}

base::ErrorPtr TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation) {
    const bool own = updateDepth_ == 0;
    if (own) beginUpdates();
    for (auto& ip : rows) updates_.push_back({Update::InsertRow, ip, ip.section});
    return own ? endUpdates() : nullptr;
}

base::ErrorPtr TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation) {
    const bool own = updateDepth_ == 0;
    if (own) beginUpdates();
    for (auto& ip : rows) updates_.push_back({Update::DeleteRow, ip, ip.section});
    return own ? endUpdates() : nullptr;
}

base::ErrorPtr TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation) {
    const bool own = updateDepth_ == 0;
    if (own) beginUpdates();
    for (auto& ip : rows) updates_.push_back({Update::ReloadRow, ip, ip.section});
    return own ? endUpdates() : nullptr;
}

base::ErrorPtr TableView::insertSections(const std::vector<long>& sections, TableViewRowAnimation) {
    const bool own = updateDepth_ == 0;
    if (own) beginUpdates();
    for (long s : sections) updates_.push_back({Update::InsertSection, {}, s});
    return own ? endUpdates() : nullptr;
}

base::ErrorPtr TableView::deleteSections(const std::vector<long>& sections, TableViewRowAnimation) {
    const bool own = updateDepth_ == 0;
    if (own) beginUpdates();
    for (long s : sections) updates_.push_back({Update::DeleteSection, {}, s});
    return own ? endUpdates() : nullptr;
}

base::ErrorPtr TableView::reloadSections(const std::vector<long>& sections, TableViewRowAnimation) {
    const bool own = updateDepth_ == 0;
    if (own) beginUpdates();
    for (long s : sections) updates_.push_back({Update::ReloadSection, {}, s});
    return own ? endUpdates() : nullptr;
}

base::ErrorPtr TableView::invalidUpdate(const std::string& text) {
    const std::string message = "Invalid update: " + text;
    base::SystemConsole::log("TableView: " + message);
    // The table starts again from what the data source says now.
    reloadData();
    updateVisibleCells();
    return base::Error::make(kErrorDomain, InvalidUpdate, message);
}

base::ErrorPtr TableView::endUpdates() {
    if (updateDepth_ == 0) return nullptr;
    if (--updateDepth_ > 0) return nullptr;
    auto self = sharedFromThis();
    const auto updates = std::move(updates_);
    updates_.clear();
    const std::vector<long> oldCounts = oldCounts_;
    const long s0 = long(oldCounts.size());
    const long s1 = number_of_sections ? std::max(0L, number_of_sections(*this)) : 1;
    std::vector<long> newCounts;
    for (long s = 0; s < s1; ++s) newCounts.push_back(number_of_rows_in_section ? std::max(0L, number_of_rows_in_section(*this, s)) : 0);

    std::set<long> deletedSections, insertedSections;
    std::map<long, std::set<long>> deletedRows, insertedRows;  // old and new sections
    for (const auto& u : updates) {
        switch (u.kind) {
        case Update::DeleteSection:
            if (u.section < 0 || u.section >= s0)
                return invalidUpdate("attempt to delete section " + std::to_string(u.section) + ", but there are only " +
                                     std::to_string(s0) + " sections before the update");
            deletedSections.insert(u.section);
            break;
        case Update::InsertSection:
            if (u.section < 0 || u.section >= s1)
                return invalidUpdate("attempt to insert section " + std::to_string(u.section) + " but there are only " +
                                     std::to_string(s1) + " sections after the update");
            insertedSections.insert(u.section);
            break;
        case Update::ReloadSection:
            if (u.section < 0 || u.section >= s0 || u.section >= s1)
                return invalidUpdate("attempt to reload section " + std::to_string(u.section) + ", which does not exist");
            deletedSections.insert(u.section);
            insertedSections.insert(u.section);
            break;
        case Update::DeleteRow:
            deletedRows[u.row.section].insert(u.row.row);
            break;
        case Update::InsertRow:
            insertedRows[u.row.section].insert(u.row.row);
            break;
        case Update::ReloadRow:
            deletedRows[u.row.section].insert(u.row.row);
            insertedRows[u.row.section].insert(u.row.row);
            break;
        }
    }
    if (s1 != s0 - long(deletedSections.size()) + long(insertedSections.size()))
        return invalidUpdate("invalid number of sections. The number of sections contained in the table view after the update (" +
                             std::to_string(s1) + ") must be equal to the number of sections contained in the table view before the update (" +
                             std::to_string(s0) + "), plus or minus the number of sections inserted or deleted (" +
                             std::to_string(insertedSections.size()) + " inserted, " + std::to_string(deletedSections.size()) + " deleted).");

    // Surviving sections pair up in order.
    std::vector<long> sectionMap(std::size_t(s0), -1);
    {
        long n = 0;
        for (long o = 0; o < s0; ++o) {
            if (deletedSections.count(o)) continue;
            while (insertedSections.count(n)) ++n;
            sectionMap[std::size_t(o)] = n++;
        }
    }
    std::map<long, std::vector<long>> rowMaps;
    for (long o = 0; o < s0; ++o) {
        const long n = sectionMap[std::size_t(o)];
        if (n < 0) continue;
        const long before = oldCounts[std::size_t(o)], after = newCounts[std::size_t(n)];
        const auto& del = deletedRows[o];
        const auto& ins = insertedRows[n];
        for (long r : del)
            if (r < 0 || r >= before)
                return invalidUpdate("attempt to delete row " + std::to_string(r) + " from section " + std::to_string(o) +
                                     " which only contains " + std::to_string(before) + " rows before the update");
        for (long r : ins)
            if (r < 0 || r >= after)
                return invalidUpdate("attempt to insert row " + std::to_string(r) + " into section " + std::to_string(n) +
                                     ", but there are only " + std::to_string(after) + " rows in section " +
                                     std::to_string(n) + " after the update");
        if (after != before - long(del.size()) + long(ins.size()))
            return invalidUpdate("invalid number of rows in section " + std::to_string(n) +
                                 ". The number of rows contained in an existing section after the update (" +
                                 std::to_string(after) + ") must be equal to the number of rows contained in that section before the update (" +
                                 std::to_string(before) + "), plus or minus the number of rows inserted or deleted from that section (" +
                                 std::to_string(ins.size()) + " inserted, " + std::to_string(del.size()) + " deleted).");
        std::vector<long> map(std::size_t(before), -1);
        long nr = 0;
        for (long r = 0; r < before; ++r) {
            if (del.count(r)) continue;
            while (ins.count(nr)) ++nr;
            map[std::size_t(r)] = nr++;
        }
        rowMaps[o] = std::move(map);
    }

    // The cells of surviving rows keep their cells at their new places.
    auto remap = [&](IndexPath ip) -> std::optional<IndexPath> {
        if (ip.section < 0 || ip.section >= s0) return std::nullopt;
        const long n = sectionMap[std::size_t(ip.section)];
        if (n < 0) return std::nullopt;
        const auto& map = rowMaps[ip.section];
        if (ip.row < 0 || ip.row >= long(map.size()) || map[std::size_t(ip.row)] < 0) return std::nullopt;
        return IndexPath{n, map[std::size_t(ip.row)]};
    };
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    auto old = std::move(cells_);
    cells_.clear();
    for (auto& [ip, cell] : old) {
        if (auto moved = remap(ip)) kept[*moved] = cell;
        else recycle(cell, ip);
    }
    std::set<IndexPath> selected;
    for (auto& ip : selected_)
        if (auto moved = remap(ip)) selected.insert(*moved);
    selected_ = std::move(selected);
    for (auto& [s, v] : headers_) v->removeFromSuperview();
    for (auto& [s, v] : footers_) v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    cells_ = std::move(kept);
    rebuildGeometry();
    updateVisibleCells();
    return nullptr;
}

}  // namespace ui
