#pragma once

#include <memory>

namespace ui {
class TableView;
class View;
}  // namespace ui

namespace radio {

// The reuse identifier under which every season table registers its
// episode cell and from which the season lists dequeue them.
inline constexpr const char* kSeriesCellReuseIdentifier = "kSeriesCellReuseIdentifier";

// What the series page knows of the content area it shows under its
// headers: the season pager of a series, or the episode list of a podcast.
// The page does all the scrolling; the content follows the offset it is
// given and reports the height of what it shows.
class SeriesPageContentViewProtocol {
public:
    virtual ~SeriesPageContentViewProtocol() = default;

    // The height of the content on screen (the current season's rows).
    virtual double currentContentHeight() = 0;
    // The vertical offset the page wants the content scrolled to.
    virtual double currentContentOffsetY() const = 0;
    virtual void setCurrentContentOffsetY(double offset) = 0;
    // The view to place in the page.
    virtual std::shared_ptr<ui::View> contentView() = 0;
    // The table on screen, or none.
    virtual std::shared_ptr<ui::TableView> currentTableView() = 0;
    // Reloads every table there is.
    virtual void reloadData() = 0;
    // Moves to that season (or page) and records it as the current one.
    virtual void updateCurrentIndex(int index) = 0;
};

}  // namespace radio
