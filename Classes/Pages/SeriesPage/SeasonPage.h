#pragma once

#include <memory>

namespace ui {
class TableView;
}

namespace radio {

class SeriesSeasonTableViewDataSource;

// One page of the season pager: the season's list, made with the page and
// kept for its whole life, and its table, made the first time the page or
// a neighbour comes to rest.
class SeasonPage {
public:
    explicit SeasonPage(std::shared_ptr<SeriesSeasonTableViewDataSource> dataSource)
        : dataSource(std::move(dataSource)) {}

    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<SeriesSeasonTableViewDataSource> dataSource;
};

}  // namespace radio
