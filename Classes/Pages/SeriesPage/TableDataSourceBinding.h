#pragma once

#include "ui/TableView.h"

#include <memory>

namespace radio {

// Makes a list object the data source and delegate of a table: the table's
// callbacks ask the list, which they hold weakly (its owner keeps it), for
// the row count, the cells, the row heights and what a selection does. A
// list gone answers no rows. The list provides
//
//   long numberOfRowsInSection(ui::TableView&, long section);
//   std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath);
//   double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath);
//   void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath);
struct TableDataSourceBinding {
    template <class List>
    static void bind(ui::TableView& table, const std::shared_ptr<List>& list) {
        std::weak_ptr<List> weak = list;
        table.number_of_sections = [](ui::TableView&) -> long { return 1; };
        table.number_of_rows_in_section = [weak](ui::TableView& t, long section) -> long {
            auto self = weak.lock();
            return self ? self->numberOfRowsInSection(t, section) : 0;
        };
        table.cell_for_row = [weak](ui::TableView& t, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            auto self = weak.lock();
            return self ? self->cellForRowAtIndexPath(t, path) : nullptr;
        };
        table.height_for_row = [weak](ui::TableView& t, ui::IndexPath path) -> double {
            auto self = weak.lock();
            return self ? self->heightForRowAtIndexPath(t, path) : 0.0;
        };
        table.did_select_row = [weak](ui::TableView& t, ui::IndexPath path) {
            if (auto self = weak.lock()) self->didSelectRowAtIndexPath(t, path);
        };
    }

    // The table has no data source or delegate any more.
    static void unbind(ui::TableView& table) {
        table.number_of_sections = nullptr;
        table.number_of_rows_in_section = nullptr;
        table.cell_for_row = nullptr;
        table.height_for_row = nullptr;
        table.did_select_row = nullptr;
    }
};

}  // namespace radio
