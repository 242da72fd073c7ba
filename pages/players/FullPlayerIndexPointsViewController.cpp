/*
 * Lists the chapters of a media element in a table, seeks to the one tapped, and keeps the playing
 * one marked and in view. Creating the panel builds the table, wires its callbacks and starts a
 * timer loop; each active pass fetches the playing chapter again, reloads the rows and scrolls to
 * it unless the listener has just scrolled. Rows are drawn by cellForRow() and decorateCell(),
 * which take their height from the same heightForTitle() as the table does. The playing chapter is
 * recognised by object identity, so the player and the media element must share the same chapter
 * objects.
 */
#include "pages/players/FullPlayerIndexPointsViewController.h"

#include "playback/ChromecastPlayer.h"
#include "playback/PlayerInterface.h"
#include "shell/SettingsViewController.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"
#include "uikit/YxColors.h"

#include "core/ISO8601DurationHelper.h"
#include "core/MediaElementDO.h"
#include "core/ShortIndexPointDO.h"

#include "base/Timer.h"
#include "gfx/AttributedString.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "ui/Accessibility.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/InterfaceFile.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

namespace radio {

namespace {

// Tags by which decorateCell() finds the parts of a cell, so they must match the cell's interface
// file. A part that is not found is skipped. kHighlightTag is used twice: in the cell and in its
// selected background.
constexpr long kContainerTag = 1000;
constexpr long kTitleTag = 1;
constexpr long kOffsetTag = 2;
constexpr long kLineAboveTag = 3;
constexpr long kLineBelowTag = 4;
constexpr long kMarkerTag = 5;
constexpr long kHighlightTag = 10;
// Row heights come from wrapping the title at this width, while decorateCell() wraps at the
// label's own width. If the label is narrower than this, its text can need more height than the
// row was given.
constexpr double kTitleWidth = 157;

double pageWidth() { return ui::Screen::main()->bounds().width(); }

float titleFontSize() { return SettingsViewController::accesibilityEnabled() ? 18.0f : 15.0f; }

void setHeight(ui::View& view, double height) {
    auto f = view.frame();
    view.setFrame({f.x(), f.y(), f.width(), height});
}
void setCenterY(ui::View& view, double y) { view.setCenter({view.center().x, y}); }

}  // namespace

const ui::ConnectionTable& FullPlayerIndexPointsViewController::connectionTable() const {
    static const ui::ConnectionTable table = [] {
        ui::ConnectionTable t;
        // Loading the cell's interface file with the panel as owner puts the cell in cell_, where
        // cellForRow() picks it up.
        t.outlet("cell", &FullPlayerIndexPointsViewController::cell_);
        return t;
    }();
    return table;
}

std::shared_ptr<FullPlayerIndexPointsViewController> FullPlayerIndexPointsViewController::initWithPressBlock(
    PressBlock pressBlock, std::shared_ptr<MediaElementDO> mediaElement) {
    auto panel = std::make_shared<FullPlayerIndexPointsViewController>();
    panel->pressBlock_ = std::move(pressBlock);
    panel->mediaElement_ = std::move(mediaElement);
    // Dated one hold period back, so the first update may scroll to the playing chapter without
    // waiting.
    panel->lastScrollDate_ = base::Date::now().addingTimeInterval(-kScrollHold);
    // The timer loop starts with the table but does no work until this is turned on.
    panel->performUpdates_ = false;
    // Needs shared_from_this(), so it can run only once make_shared has finished and not from a
    // constructor.
    panel->createTableView();
    return panel;
}

FullPlayerIndexPointsViewController::~FullPlayerIndexPointsViewController() {
    // The timer callbacks hold weak pointers and would do nothing after this; invalidating drops
    // the pending timers at once.
    if (updateTimer_) updateTimer_->invalidate();
    if (announceTimer_) announceTimer_->invalidate();
    if (reloadTimer_) reloadTimer_->invalidate();
}

void FullPlayerIndexPointsViewController::createTableView() {
    tableView_ = ui::View::make<ui::TableView>(gfx::Rect(0, 0, pageWidth(), 100));
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    tableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    tableView_->setShowsHorizontalScrollIndicator(false);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setBackgroundColor(YxColors::yx_pampas2Color());
    auto inset = tableView_->contentInset();
    inset.top = 20;
    tableView_->setContentInset(inset);

    // The table's callbacks refer to the panel without owning it.
    std::weak_ptr<FullPlayerIndexPointsViewController> weak =
        std::static_pointer_cast<FullPlayerIndexPointsViewController>(shared_from_this());
    // A strong capture would close a cycle from panel to table to callback and back, and the panel
    // would never be destroyed. The chapters are read anew on each call, and no media element
    // means no rows.
    tableView_->number_of_rows_in_section = [weak](ui::TableView&, long) -> long {
        auto self = weak.lock();
        return self && self->mediaElement_ ? static_cast<long>(self->mediaElement_->shortIndexPoints().size()) : 0;
    };
    tableView_->cell_for_row = [weak](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
        auto self = weak.lock();
        return self ? self->cellForRow(table, path) : nullptr;
    };
    tableView_->height_for_row = [weak](ui::TableView&, ui::IndexPath path) -> double {
        auto self = weak.lock();
        if (!self || !self->mediaElement_) return 70;
        const auto points = self->mediaElement_->shortIndexPoints();
        if (path.row < 0 || path.row >= static_cast<long>(points.size())) return 70;
        return heightForTitle(points[path.row]->title().value_or(""));
    };
    tableView_->did_select_row = [weak](ui::TableView& table, ui::IndexPath path) {
        if (auto self = weak.lock()) self->didSelectRow(table, path);
    };
    tableView_->did_scroll = [weak](ui::ScrollView& scroll) {
        auto self = weak.lock();
        // Only a drag by the listener counts. The scrolling that update() starts itself must not
        // renew the hold, or it would block its own next scroll.
        if (self && scroll.isDragging()) self->lastScrollDate_ = base::Date::now();
    };
    tableView_->on_accessibilityScroll = [weak](int direction) {
        auto self = weak.lock();
        return self && self->accessibilityScroll(direction);
    };

    // Fetched before the reload, so the first rows drawn already mark the playing chapter.
    updateCurrentIndexpoint();
    tableView_->reloadData();
    // The first pass comes after kUpdateInterval and ends the loop if the table has no superview,
    // so the table must be placed in a view before then.
    scheduleUpdate();
}

void FullPlayerIndexPointsViewController::scheduleUpdate() {
    std::weak_ptr<FullPlayerIndexPointsViewController> weak =
        std::static_pointer_cast<FullPlayerIndexPointsViewController>(shared_from_this());
    // A one-shot timer that update() arms again on each pass; not arming it is what ends the loop.
    updateTimer_ = base::Timer::singleShot(kUpdateInterval, weak, [weak] {
        if (auto self = weak.lock()) self->update();
    });
}

void FullPlayerIndexPointsViewController::updateCurrentIndexpoint() {
    currentIndexPoint_ = PlayerInterface::shared()->currentPlayingIndexPoint();
}

void FullPlayerIndexPointsViewController::update() {
    // The table has left the screen: the loop ends for good.
    if (!tableView_->superview()) return;
    // Armed before the performUpdates_ test, so the loop keeps running while updates are off and
    // picks up when they are turned on.
    scheduleUpdate();
    if (!performUpdates_) return;
    updateCurrentIndexpoint();
    bool highlighted = false;
    for (const auto& cell : tableView_->visibleCells())
        if (cell->isHighlighted()) highlighted = true;
    // A reload could replace the cell under the listener's finger, so while a row is highlighted
    // it waits for a later pass.
    if (!highlighted) tableView_->reloadData();
    if (base::Date::now().timeIntervalSince(lastScrollDate_) > kScrollHold && currentIndexPoint_ && mediaElement_) {
        const auto points = mediaElement_->shortIndexPoints();
        // Compares pointers, not titles or times. A chapter that is not in this list leaves the
        // table where it is.
        auto it = std::find(points.begin(), points.end(), currentIndexPoint_);
        if (it != points.end())
            tableView_->scrollToRowAtIndexPath(ui::IndexPath::forRow(it - points.begin(), 0),
                                               ui::TableViewScrollPosition::Middle, true);
    }
}

// The text height plus 30, but at least 70: a title 36 high gives 66 and so 70, one 54 high gives
// 84. Without a font the text counts as 0 and the row is 70. The accessibility setting changes the
// font size and so the height.
double FullPlayerIndexPointsViewController::heightForTitle(const std::string& title) {
    auto font = YoxAppearanceHelper::fontForLabelClass(YoxLabelRegular::viewClass(), titleFontSize());
    double h = 0;
    if (font) h = gfx::TextLayout::boundingRect(gfx::AttributedString(title), kTitleWidth, *font).height();
    return std::max(h + 30, 70.0);
}

std::shared_ptr<ui::TableViewCell> FullPlayerIndexPointsViewController::cellForRow(ui::TableView& table,
                                                                                   ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        auto loaded = ui::InterfaceFile::load(kCellIdentifier, this);
        // Taken out of the outlet, so the panel does not hold on to the cell and a later failed
        // load cannot hand out the same one again.
        cell = std::move(cell_);
        cell_.reset();
        // A plain cell stands in when loading fails. It has none of the tagged parts, so its row
        // shows no text, but the table still gets a cell.
        if (!loaded.ok() || !cell) cell = ui::View::make<ui::TableViewCell>(gfx::Rect(0, 0, pageWidth(), 70));
        // Built once per cell and kept when the cell is reused. The 60-point pill fits the minimum
        // row of 70; decorateCell() stretches it for taller rows.
        auto selected = ui::View::make(gfx::Rect(0, 0, pageWidth(), 70));
        auto pill = ui::View::make(gfx::Rect(10, 5, pageWidth() - 20, 60));
        pill->setTag(kHighlightTag);
        pill->setBackgroundColor(gfx::Color::white(1, 0.6));
        selected->addSubview(pill);
        cell->setSelectedBackgroundView(selected);
        auto f = cell->frame();
        cell->setFrame({f.x(), f.y(), pageWidth(), f.height()});
    }
    const auto points = mediaElement_ ? mediaElement_->shortIndexPoints() : std::vector<std::shared_ptr<ShortIndexPointDO>>{};
    // A row outside the list returns the cell undecorated instead of reading past the end.
    if (indexPath.row >= 0 && indexPath.row < static_cast<long>(points.size())) {
        const auto& point = points[indexPath.row];
        decorateCell(*cell, point, heightForTitle(point->title().value_or("")));
    }
    return cell;
}

// True only while sound is playing, so a paused chapter loses its highlight and gets the ordinary
// icon at the next reload.
bool FullPlayerIndexPointsViewController::playerIsPlaying(const std::shared_ptr<ShortIndexPointDO>& point) const {
    return point && point == currentIndexPoint_ && PlayerInterface::shared()->isPlaying();
}

// Cells are reused, so what depends on the chapter is set both ways, shown as well as hidden. The
// height must be the one the table was given for the row. Order matters: the title is sized first,
// then the parts are centred, and last the lines are fitted to the marker's final place.
void FullPlayerIndexPointsViewController::decorateCell(ui::TableViewCell& cell,
                                                       const std::shared_ptr<ShortIndexPointDO>& point, double height) {
    cell.setSelectionStyle(ui::CellSelectionStyle::Default);
    setHeight(cell, height);
    auto* container = cell.viewWithTag(kContainerTag);
    if (container) container->setFrame({container->frame().x(), container->frame().y(), pageWidth(), height});
    if (!mediaElement_ || !point) return;
    const auto points = mediaElement_->shortIndexPoints();
    auto* above = cell.viewWithTag(kLineAboveTag);
    auto* below = cell.viewWithTag(kLineBelowTag);
    // The line joins the markers of neighbouring rows, so the first row has none above and the
    // last none below; a single chapter has neither.
    if (above) above->setHidden(!points.empty() && points.front() == point);
    if (below) below->setHidden(!points.empty() && points.back() == point);
    // Looked up inside the selected background, because the cell's own highlight carries the same
    // tag.
    ui::View* selectedHighlight = cell.selectedBackgroundView() ? cell.selectedBackgroundView()->viewWithTag(kHighlightTag) : nullptr;
    if (selectedHighlight) {
        selectedHighlight->layer()->setCornerRadius(selectedHighlight->frame().height() / 2);
        selectedHighlight->setClipsToBounds(true);
    }
    auto* title = dynamic_cast<ui::Label*>(cell.viewWithTag(kTitleTag));
    if (title) {
        title->setText(point->title().value_or(""));
        title->setNumberOfLines(0);
        // Measured in the font it is drawn in: a new cell takes the larger
        // fonts only once it is on the screen, after this.
        const auto font = YoxAppearanceHelper::fontForLabelClass(YoxLabelRegular::viewClass(), titleFontSize());
        const auto box = gfx::TextLayout::boundingRect(gfx::AttributedString(title->text()), title->frame().width(),
                                                       font.value_or(title->font()));
        setHeight(*title, box.height());
    }
    auto* offset = dynamic_cast<ui::Label*>(cell.viewWithTag(kOffsetTag));
    if (offset) offset->setText(ISO8601DurationHelper::parseISO8601TimeColonSeparated(point->startPoint()));
    auto* highlight = cell.viewWithTag(kHighlightTag);
    auto* marker = dynamic_cast<ui::ImageView*>(cell.viewWithTag(kMarkerTag));
    if (playerIsPlaying(point)) {
        if (highlight) {
            highlight->setHidden(false);
            highlight->layer()->setCornerRadius(highlight->frame().height() / 2);
            highlight->setClipsToBounds(true);
        }
        if (marker) marker->setImage(gfx::Image::named("icon_play_dark_.png"));
    } else {
        if (highlight) highlight->setHidden(true);
        if (marker) marker->setImage(gfx::Image::named("icon_play_chapter_.png"));
    }
    const double mid = height / 2;
    if (marker) setCenterY(*marker, mid);
    if (title) setCenterY(*title, mid);
    if (offset) setCenterY(*offset, mid);
    for (ui::View* h : {highlight, selectedHighlight}) {
        if (!h) continue;
        // Height before centre: setHeight() keeps the top edge and so shifts the centre, which the
        // next call puts right. A row of 84 gets a pill of 74 centred at 42.
        setHeight(*h, height - 10);
        setCenterY(*h, mid);
    }
    // The lines run from the row's edges to the marker. In a row of 84 with a marker 20 high, the
    // marker spans 32 to 52, so the upper line covers 0 to 32 and the lower 52 to 84. Without a
    // marker they keep their frames.
    if (marker && above) above->setFrame({above->frame().x(), 0, above->frame().width(), marker->frame().minY()});
    if (marker && below)
        below->setFrame({below->frame().x(), marker->frame().maxY(), below->frame().width(),
                         std::max(0.0, height - marker->frame().maxY())});
}

void FullPlayerIndexPointsViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
    if (!mediaElement_) return;
    const auto points = mediaElement_->shortIndexPoints();
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(points.size())) return;
    // A shared copy, so the chapter stays alive through the seek even if the press block changes
    // the list.
    const auto point = points[indexPath.row];
    if (pressBlock_) pressBlock_(point, mediaElement_);
    // Start points are ISO 8601 durations; PT1M30S stands for 90 seconds.
    const float seconds = ISO8601DurationHelper::parseISO8601Duration(point->startPoint());
    const auto& facade = PlayerInterface::shared();
    if (facade->isConnectedToCastDevice()) {
        // The receiver loads the item again at the chapter, also when it holds it already.
        ChromecastPlayer::shared()->switchCastToNewTargetWithOffset(seconds);
    } else {
        facade->seekToLocation(seconds);
    }
    // The table is still handling the tap that selected the row: it
    // reloads once that has ended, so no cell goes while the tap uses it.
    std::weak_ptr<FullPlayerIndexPointsViewController> weak =
        std::static_pointer_cast<FullPlayerIndexPointsViewController>(shared_from_this());
    (void)table;
    // The playing chapter is fetched before the reload so the rows are drawn with the new mark,
    // and the row is deselected last, on the reloaded table.
    reloadTimer_ = base::Timer::singleShot(0, weak, [weak, indexPath] {
        auto self = weak.lock();
        if (!self) return;
        self->updateCurrentIndexpoint();
        self->tableView_->reloadData();
        self->tableView_->deselectRowAtIndexPath(indexPath, false);
    });
}

bool FullPlayerIndexPointsViewController::accessibilityScroll(int direction) {
    // 3 moves toward the first row and 4 toward the last. Other directions return false, as not
    // handled.
    if (direction != 3 && direction != 4) return false;
    const long step = ui::Screen::main()->bounds().height() > 600 ? 3 : 2;
    const long rows = tableView_->number_of_rows_in_section ? tableView_->number_of_rows_in_section(*tableView_, 0) : 0;
    // Must come before the clamp, whose upper bound would be -1 with no rows, below its lower
    // bound, which is undefined.
    if (rows == 0) return false;
    const auto visible = tableView_->indexPathsForVisibleRows();
    const long first = visible.empty() ? 0 : visible.front().row;
    // With 10 rows, the first visible at 8 and a step of 3, 11 is held to the last index, 9.
    const long target = std::clamp(direction == 3 ? first - step : first + step, 0L, rows - 1);
    tableView_->scrollToRowAtIndexPath(ui::IndexPath::forRow(target, 0), ui::TableViewScrollPosition::Top, false);
    std::weak_ptr<FullPlayerIndexPointsViewController> weak =
        std::static_pointer_cast<FullPlayerIndexPointsViewController>(shared_from_this());
    // The visible cells are read when the timer fires, not now, so the notification names the
    // first cell showing after the scroll.
    announceTimer_ = base::Timer::singleShot(0.25, weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto cells = self->tableView_->visibleCells();
        if (!cells.empty()) ui::Accessibility::post(ui::AccessibilityNotification::LayoutChanged, cells.front());
    });
    return true;
}

// Rows are counted from 1 for the listener: indexes 0 to 3 of 12 give "rader 1 til 4 av 12". With
// nothing visible both ends are 0.
std::string FullPlayerIndexPointsViewController::accessibilityScrollStatusForScrollView() {
    const auto visible = tableView_->indexPathsForVisibleRows();
    const long rows = tableView_->number_of_rows_in_section ? tableView_->number_of_rows_in_section(*tableView_, 0) : 0;
    const long first = visible.empty() ? 0 : visible.front().row + 1;
    const long last = visible.empty() ? 0 : visible.back().row + 1;
    return "rader " + std::to_string(first) + " til " + std::to_string(last) + " av " + std::to_string(rows);
}

}  // namespace radio
