/*
 * Keeps a table of recently broadcast elements in step with the play queue manager and turns taps
 * into seeks. init makes the table, whose callbacks answer from tableData_, fills it once and
 * starts a timer chain; update runs on that chain, rebuilds the rows and chooses between a plain
 * reload, a fade-in and a scroll to the current element. Tapped positions are seconds from the
 * live edge, zero or negative, and are handed on through PlayerContainer. Row heights and cell
 * decoration measure text with the same helper and the same numbers, so they must change together.
 */
#include "pages/players/FullPlayerLiveElementsViewController.h"

#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "shell/SettingsViewController.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"
#include "uikit/YxColors.h"

#include "core/LiveElementDO.h"
#include "core/RuntimeSettings.h"
#include "core/YoxDateFormatter.h"
#include "core/YoxTools.h"
#include "services/PlayQueueManager.h"

#include "base/DateFormatter.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "gfx/TextLayout.h"
#include "ui/Accessibility.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace radio {

namespace {

double pageWidth() { return ui::Screen::main()->bounds().width(); }

bool inBackground() { return ui::Application::shared()->applicationState() == ui::ApplicationState::Background; }

// Measures with the label class's font, or the system font where that gives none. With the
// accessibility setting on, the size grows by a fifth, so 15 becomes 18; row heights and label
// frames both come from here and so grow together.
double measuredHeight(const std::string& text, float size, double width) {
    const bool larger = SettingsViewController::accesibilityEnabled();
    auto font = YoxAppearanceHelper::fontForLabelClass(YoxLabelRegular::viewClass(), larger ? size * 1.2f : size);
    if (!font) font = gfx::Font::systemFont(larger ? size * 1.2 : size);
    return gfx::TextLayout::boundingRect(gfx::AttributedString(text), width, *font).height();
}

// Gives null when the cell has no view with that tag; the callers and the frame helpers below
// check for it.
ui::View* tagged(ui::View& cell, long tag) { return cell.viewWithTag(tag); }

void setText(ui::View& cell, long tag, const std::string& text) {
    if (auto* label = dynamic_cast<ui::Label*>(tagged(cell, tag))) label->setText(text);
}

// Leaves x and width alone. A height of 60 round a middle of 35 puts the top at 5.
void setHeightCentred(ui::View* view, double height, double middle) {
    if (!view) return;
    gfx::Rect frame = view->frame();
    frame.size.height = height;
    frame.origin.y = middle - height / 2;
    view->setFrame(frame);
}

void setCentreY(ui::View* view, double middle) {
    if (!view) return;
    gfx::Point centre = view->center();
    centre.y = middle;
    view->setCenter(centre);
}

// A timeline line from top to bottom.
void setSpan(ui::View* line, double top, double bottom) {
    if (!line) return;
    gfx::Rect frame = line->frame();
    frame.origin.y = top;
    // A bottom above the top gives a line of no height instead of a negative one.
    frame.size.height = std::max(0.0, bottom - top);
    line->setFrame(frame);
}

// An empty optional keeps that side as it stands; the origin is not touched.
void setSize(ui::View& view, std::optional<double> width, std::optional<double> height) {
    gfx::Rect frame = view.frame();
    if (width) frame.size.width = *width;
    if (height) frame.size.height = *height;
    view.setFrame(frame);
}

}  // namespace

std::shared_ptr<FullPlayerLiveElementsViewController> FullPlayerLiveElementsViewController::init() {
    auto panel = std::make_shared<FullPlayerLiveElementsViewController>();
    // The last drag is put a whole hold time back, so the first refresh, 2 s later, finds 32 s
    // gone and may centre the current element.
    panel->lastScrollDate_ = base::Date::now().addingTimeInterval(-kScrollHold);
    // Needs a living shared pointer: the table's callbacks and the timer take weak_from_this,
    // which would be empty in a constructor.
    panel->createTableView();
    return panel;
}

void FullPlayerLiveElementsViewController::createTableView() {
    tableView_ = ui::View::make<ui::TableView>(gfx::Rect(0, 0, pageWidth(), 100));
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    tableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setShowsHorizontalScrollIndicator(false);
    tableView_->setBackgroundColor(YxColors::yx_pampas2Color());
    tableView_->setDelaysContentTouches(false);
    for (const char* name : {kTitleCell, kMusicCell, kSegmentCell}) tableView_->registerNib(name, name);

    // The panel owns the table and the table holds these callbacks; a strong capture would keep
    // both alive for good. With the panel gone they answer with no rows, no height and no cell.
    std::weak_ptr<FullPlayerLiveElementsViewController> weak = weak_from_this();
    tableView_->number_of_rows_in_section = [weak](ui::TableView&, long) -> long {
        auto self = weak.lock();
        return self ? static_cast<long>(self->tableData_.size()) : 0;
    };
    tableView_->height_for_row = [weak](ui::TableView&, ui::IndexPath ip) {
        auto self = weak.lock();
        return self ? self->heightForRow(ip.row) : 0.0;
    };
    tableView_->cell_for_row = [weak](ui::TableView&, ui::IndexPath ip) -> std::shared_ptr<ui::TableViewCell> {
        auto self = weak.lock();
        return self ? self->cellForRow(ip.row) : nullptr;
    };
    tableView_->did_select_row = [weak](ui::TableView&, ui::IndexPath ip) {
        if (auto self = weak.lock()) self->didSelectRow(ip.row);
    };
    // Finger drags alone count: the animated scroll that scrollToCurrent starts must not set off
    // the hold.
    tableView_->did_scroll = [weak](ui::ScrollView& scroll) {
        auto self = weak.lock();
        if (self && scroll.isDragging()) self->lastScrollDate_ = base::Date::now();
    };
    // VoiceOver's page scroll reaches the panel through its table.
    tableView_->on_accessibilityScroll = [weak](int direction) {
        auto self = weak.lock();
        return self && self->accessibilityScroll(direction);
    };

    // The first filling runs even while performUpdates_ is false, so the table has its rows before
    // its page is turned to.
    updateLiveElements();
    tableView_->reloadData();
    scheduleUpdate();
}

// One turn per call. update asks for the next one itself, so the chain ends with a turn that
// returns before doing so.
void FullPlayerLiveElementsViewController::scheduleUpdate() {
    std::weak_ptr<FullPlayerLiveElementsViewController> weak = weak_from_this();
    base::RunLoop::main().after(kUpdateInterval, weak, [weak] {
        if (auto self = weak.lock()) self->update();
    });
}

// Walks the manager's list backwards and puts in a title row wherever the programme title changes.
// Elements A and B of News followed by C of Sport give the rows Sport, C, News, B, A. Just
// neighbours are compared, so a programme that comes back later gets a second title row.
void FullPlayerLiveElementsViewController::updateLiveElements() {
    const auto& manager = PlayQueueManager::shared();
    auto elements = manager->availableLiveElements();
    // The start time decides: an element that began before this moment is left out even if it is
    // still running.
    const base::Date oldest =
        base::Date::now().addingTimeInterval(-static_cast<double>(RuntimeSettings::defaultLiveBufferDuration()));
    std::vector<Row> rows;
    // Optional rather than an empty string, so that a first element without a programme title
    // still gets its (empty) title row. A list that isn't empty thus has a title first and at
    // least two rows.
    std::optional<std::string> lastTitle;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const auto& element = *it;
        if (!YoxTools::isAfterDate(element->startTimeNSDate(), oldest)) continue;
        const std::string title = element->programTitle().value_or("");
        if (!lastTitle || *lastTitle != title) {
            rows.emplace_back(title);
            lastTitle = title;
        }
        rows.emplace_back(element);
    }
    tableData_ = std::move(rows);
    currentLiveElement_ = manager->currentLiveElement();
}

namespace {

// Where a segment tapped while casting sends the receiver: the segment's
// start, the receiver's window, the segment's offset from the live edge,
// the receiver's place before the seek and the place sought.
void logCastSeek(base::Date start, double window, double offset, double playing, double total) {
    base::DateFormatter stamp = base::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm:ss ZZZ");
    stamp.setTimeZoneName("UTC");
    base::SystemConsole::log("index date     : " + stamp.stringFromDate(start));
    char line[64];
    std::snprintf(line, sizeof line, "remoteDuration : %.0f", window);
    base::SystemConsole::log(line);
    std::snprintf(line, sizeof line, "streamOffset   : %.0f", offset);
    base::SystemConsole::log(line);
    std::snprintf(line, sizeof line, "playOffset     : %.0f", playing);
    base::SystemConsole::log(line);
    std::snprintf(line, sizeof line, "total          : %.0f", total);
    base::SystemConsole::log(line);
}

// Null stands for a title row, and the callers use it as that test.
std::shared_ptr<LiveElementDO> elementOf(const FullPlayerLiveElementsViewController::Row& row) {
    if (auto* element = std::get_if<std::shared_ptr<LiveElementDO>>(&row)) return *element;
    return nullptr;
}

// The variant compares titles by text and elements by pointer: new text inside the same element
// object does not count as a change.
bool sameRows(const std::vector<FullPlayerLiveElementsViewController::Row>& a,
              const std::vector<FullPlayerLiveElementsViewController::Row>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

void FullPlayerLiveElementsViewController::update() {
    if (!tableData_.empty() && LoaderEnabled::getLoader(*tableView_)) LoaderEnabled::dismissLoader(*tableView_);
    // The loop ends once the list has left the screen, by whatever road:
    // out of its page, or with its player out of the window.
    if (!tableView_->superview() || !tableView_->window()) return;
    // Comes before the checks below: a turn skipped for the background, a pressed cell or
    // switched-off updates must still lead to the next one.
    scheduleUpdate();
    // A reload under a pressed cell could take it from the finger before the tap is done.
    if (inBackground() || anyCellHighlighted() || !performUpdates_) return;

    const auto old = tableData_;
    updateLiveElements();
    // The first row is a title, so equal fronts mean that the newest programme has kept its name.
    // A new segment within it takes the reload and the scroll.
    const bool sameFirst = !old.empty() && !tableData_.empty() && old.front() == tableData_.front();
    if (sameFirst) {
        // Older rows may have come or gone under the same newest one.
        tableView_->reloadData();
    } else {
        // Row 1 is the newest element. If its title stays while the programme title above it
        // differs, it is treated as the same item, with no fade and no scroll. Two missing titles
        // count as equal.
        const bool titleKept = old.size() >= 2 && tableData_.size() >= 2 && elementOf(old[1]) &&
                               elementOf(tableData_[1]) &&
                               elementOf(old[1])->title() == elementOf(tableData_[1])->title();
        // Fewer than two rows means an empty list, before or after; filling or emptying it is done
        // without the fade.
        if (titleKept || old.size() < 2 || tableData_.size() < 2) {
            // The rows changed all the same: the list shows what it holds.
            if (!sameRows(old, tableData_)) tableView_->reloadData();
            return;
        }
        fadeIn();
    }
    scrollToCurrent();
}

// Hides the table while it reloads, makes the new cells transparent, shows the table again and
// lets the cells appear in turn: 0.1 s each, started 0.05 s apart, so the fourth begins at 0.15 s.
void FullPlayerLiveElementsViewController::fadeIn() {
    tableView_->setAlpha(0);
    tableView_->reloadData();
    auto cells = tableView_->visibleCells();
    for (auto& cell : cells) cell->setAlpha(0);
    tableView_->setAlpha(1.0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::weak_ptr<ui::TableViewCell> weakCell = cells[i];
        ui::View::animateKeyframes(0.1, static_cast<double>(i) * 0.05, ui::AnimationOptions::BeginFromCurrentState,
                                   [weakCell] {
                                       if (auto c = weakCell.lock()) c->setAlpha(1.0);
                                   });
    }
}

// Stays put until more than 30 s have passed since a drag, and when nothing is current. Title rows
// give null and cannot match, as the current element is checked first.
void FullPlayerLiveElementsViewController::scrollToCurrent() {
    if (base::Date::now().timeIntervalSince(lastScrollDate_) <= kScrollHold || !currentLiveElement_) return;
    for (std::size_t i = 0; i < tableData_.size(); ++i)
        if (elementOf(tableData_[i]) == currentLiveElement_) {
            tableView_->scrollToRowAtIndexPath(ui::IndexPath::forRow(static_cast<long>(i), 0),
                                               ui::TableViewScrollPosition::Middle, true);
            return;
        }
}

bool FullPlayerLiveElementsViewController::anyCellHighlighted() {
    for (const auto& cell : tableView_->visibleCells())
        if (cell->isHighlighted()) return true;
    return false;
}

// Used for the row height and for the label, which keeps the two in step. Description Band and
// title Song give "Band: Song".
std::string FullPlayerLiveElementsViewController::musicText(const LiveElementDO& element) {
    const std::string title = element.title().value_or("");
    const std::string description = element.elementDescription().value_or("");
    if (!description.empty()) return description + ": " + title;
    return title;
}

// Text height plus a margin, with a floor: a segment text of 18 gives 56 and so 70, one of 36
// gives 74; a music text of 20 gives 32 and so 40. Font sizes and widths must stay equal to those
// in the decorate methods. Title rows and rows out of range get 70.
double FullPlayerLiveElementsViewController::heightForRow(long row) const {
    if (row < 0 || row >= static_cast<long>(tableData_.size())) return 70;
    auto element = elementOf(tableData_[static_cast<std::size_t>(row)]);
    if (!element) return 70;
    if (element->isMusic()) return std::max(measuredHeight(musicText(*element), 12, 190) + 12, 40.0);
    return std::max(measuredHeight(element->title().value_or(""), 15, 157) + 38, 70.0);
}

// True at the end of the list and right before a title row, where the lower timeline line is
// hidden. The signed count lets an empty list give -1 below instead of wrapping round.
bool FullPlayerLiveElementsViewController::isLastElement(long row) const {
    const long count = static_cast<long>(tableData_.size());
    if (row >= count - 1) return true;
    return !elementOf(tableData_[static_cast<std::size_t>(row + 1)]);
}

// Matches by pointer; while the player is paused no row counts as playing.
bool FullPlayerLiveElementsViewController::playerIsPlaying(const std::shared_ptr<LiveElementDO>& element) const {
    return element && element == currentLiveElement_ && PlayerInterface::shared()->isPlaying();
}

bool FullPlayerLiveElementsViewController::isInFuture(const std::shared_ptr<LiveElementDO>& element) {
    return YoxTools::isAfterDate(element->startTimeNSDate(), base::Date::now());
}

// Picks one of three cell kinds: title, music or segment. A row out of range gets a title cell
// without text.
std::shared_ptr<ui::TableViewCell> FullPlayerLiveElementsViewController::cellForRow(long row) {
    const ui::IndexPath ip = ui::IndexPath::forRow(row, 0);
    std::shared_ptr<LiveElementDO> element;
    std::string title;
    if (row >= 0 && row < static_cast<long>(tableData_.size())) {
        const Row& data = tableData_[static_cast<std::size_t>(row)];
        element = elementOf(data);
        if (!element) title = std::get<std::string>(data);
    }
    if (!element) {
        auto cell = tableView_->dequeueReusableCell(kTitleCell, ip);
        if (cell) decorateTitleCell(*cell, title);
        return cell;
    }
    // The same figure the table gets from height_for_row; the decorate methods centre their parts
    // in it.
    const double height = heightForRow(row);
    auto cell = tableView_->dequeueReusableCell(element->isMusic() ? kMusicCell : kSegmentCell, ip);
    if (!cell) return cell;
    setSize(*cell, pageWidth(), height);
    if (element->isMusic())
        decorateMusicCell(*cell, row, element, height);
    else
        decorateCell(*cell, row, element, height);
    return cell;
}

void FullPlayerLiveElementsViewController::decorateTitleCell(ui::TableViewCell& cell, const std::string& title) const {
    cell.setSelectionStyle(ui::CellSelectionStyle::None);
    if (auto* container = tagged(cell, 1000)) setSize(*container, pageWidth(), std::nullopt);
    setText(cell, 1, title);
}

// Cells are reused, so what one row sets the next must set back: line visibility, highlight and
// transparency are written at each call.
void FullPlayerLiveElementsViewController::decorateMusicCell(ui::TableViewCell& cell, long row,
                                                             const std::shared_ptr<LiveElementDO>& shared,
                                                             double height) const {
    const LiveElementDO& element = *shared;
    cell.setSelectionStyle(ui::CellSelectionStyle::None);
    setSize(cell, pageWidth(), height);
    setSize(*cell.contentView(), std::nullopt, height);
    ui::View* container = tagged(cell, 1000);
    if (container) setSize(*container, pageWidth(), height);
    if (auto* line = tagged(cell, 3)) line->setHidden(isFirstElement(row));
    if (auto* line = tagged(cell, 4)) line->setHidden(isLastElement(row));
    if (auto* label = dynamic_cast<ui::Label*>(tagged(cell, 1))) {
        label->setText(musicText(element));
        label->setNumberOfLines(0);
        setSize(*label, std::nullopt, measuredHeight(label->text(), 12, 190));
    }
    setText(cell, 2, YoxDateFormatter::timeStringHHMM(element.startTimeNSDate()));
    if (auto* label = tagged(cell, 2)) label->setHidden(true);
    if (container) container->setAlpha(1.0);
    auto* highlight = tagged(cell, 10);
    if (playerIsPlaying(shared)) {
        if (highlight) {
            highlight->setHidden(false);
            highlight->layer()->setCornerRadius(highlight->frame().height() / 2);
            highlight->setClipsToBounds(true);
        }
    } else {
        if (highlight) highlight->setHidden(true);
        if (isInFuture(shared) && container) container->setAlpha(0.7);
    }
    ui::View* dot = tagged(cell, 9);
    setCentreY(dot, height / 2);
    setCentreY(tagged(cell, 1), height / 2);
    setCentreY(tagged(cell, 2), height / 2);
    setHeightCentred(highlight, height, height / 2);
    if (dot) {
        // Measured from the dot, which must be centred first. In a row of 40 with a dot of 10 the
        // lines run from 0 to 15 and from 25 to 40.
        setSpan(tagged(cell, 3), 0, dot->frame().minY());
        setSpan(tagged(cell, 4), dot->frame().maxY(), height);
    }
}

// Unlike the music cell it can be selected, and the timeline runs round a play icon in place of
// the dot.
void FullPlayerLiveElementsViewController::decorateCell(ui::TableViewCell& cell, long row,
                                                        const std::shared_ptr<LiveElementDO>& element,
                                                        double height) const {
    cell.setSelectionStyle(ui::CellSelectionStyle::Default);
    setSize(cell, std::nullopt, height);
    ui::View* container = tagged(cell, 1000);
    if (container) setSize(*container, pageWidth(), height);
    if (auto* line = tagged(cell, 3)) line->setHidden(isFirstElement(row));
    if (auto* line = tagged(cell, 4)) line->setHidden(isLastElement(row));
    if (auto* label = dynamic_cast<ui::Label*>(tagged(cell, 1))) {
        label->setText(element->title().value_or(""));
        label->setNumberOfLines(0);
        setSize(*label, std::nullopt, measuredHeight(label->text(), 15, 157));
    }
    setText(cell, 2, YoxDateFormatter::timeStringHHMM(element->startTimeNSDate()));
    if (container) container->setAlpha(1.0);
    // The selected background has its own view with tag 10, looked up there so that it isn't mixed
    // up with the cell's playing highlight.
    ui::View* selectedHighlight = cell.selectedBackgroundView() ? cell.selectedBackgroundView()->viewWithTag(10) : nullptr;
    if (selectedHighlight) {
        selectedHighlight->layer()->setCornerRadius(selectedHighlight->frame().height() / 2);
        selectedHighlight->setClipsToBounds(true);
    }
    auto* highlight = tagged(cell, 10);
    auto* icon = dynamic_cast<ui::ImageView*>(tagged(cell, 5));
    if (playerIsPlaying(element)) {
        if (highlight) {
            highlight->setHidden(false);
            highlight->layer()->setCornerRadius(highlight->frame().height() / 2);
            highlight->setClipsToBounds(true);
        }
        if (icon) icon->setImage(gfx::Image::named("icon_play_dark_.png"));
    } else {
        if (highlight) highlight->setHidden(true);
        if (icon) icon->setImage(gfx::Image::named("icon_play_chapter_.png"));
        if (isInFuture(element) && container) container->setAlpha(0.7);
    }
    setCentreY(icon, height / 2);
    setCentreY(tagged(cell, 1), height / 2);
    setCentreY(tagged(cell, 2), height / 2);
    // Both highlights leave 5 points free above and below: in a row of 70 they are 60 high, from 5
    // to 65.
    setHeightCentred(highlight, height - 10, height / 2);
    setHeightCentred(selectedHighlight, height - 10, height / 2);
    if (icon) {
        setSpan(tagged(cell, 3), 0, icon->frame().minY());
        setSpan(tagged(cell, 4), icon->frame().maxY(), height);
    }
}

// Seeks for a segment that has started; title rows, music and future elements are just deselected.
void FullPlayerLiveElementsViewController::didSelectRow(long row) {
    const ui::IndexPath ip = ui::IndexPath::forRow(row, 0);
    std::shared_ptr<LiveElementDO> element;
    if (row >= 0 && row < static_cast<long>(tableData_.size()))
        element = elementOf(tableData_[static_cast<std::size_t>(row)]);
    if (element && !element->isMusic() && !isInFuture(element)) {
        const auto& facade = PlayerInterface::shared();
        const auto& container = PlayerContainer::shared();
        // Never outside the live buffer the bar covers, nor past the live edge.
        double offset = YoxTools::liveStreamTimeIntervalSince(element->startTimeNSDate());
        const double span = container->isChannelStartIndexSet()
                                ? container->channelStartIndex()
                                : static_cast<double>(RuntimeSettings::defaultLiveBufferDuration());
        // With a span of 7200, an offset of -9000 becomes -7200 and one of 5 becomes 0.
        offset = std::clamp(offset, -span, 0.0);
        if (!facade->isConnectedToCastDevice()) {
            // The local player gets the offset with timeSinceAssetStart and the start index added;
            // the container keeps the plain offset, from which the player page works out its
            // clock.
            facade->seekToLocation(static_cast<float>(offset + facade->timeSinceAssetStart() + container->channelStartIndex()));
            container->setFullscreenPlayerOffset(offset);
            facade->play();
        } else {
            // The receiver's window ends at the live edge: the segment lies
            // its offset before the window's end.
            const float duration = static_cast<float>(facade->currentItemDuration());
            // Read before the seek, as the log tells where the receiver stood until then.
            const double playing = facade->progressFromZeroInSeconds();
            // A window of 7200 and an offset of -600 give 6600.
            const float total = static_cast<float>(offset) + duration;
            facade->seekToLocation(total);
            container->setFullscreenPlayerOffset(offset);
            logCastSeek(element->startTimeNSDate(), duration, offset, playing, total);
        }
    }
    tableView_->deselectRowAtIndexPath(ip, false);
}

// Moves the top row by three on a screen over 600 points high, otherwise by two. Directions other
// than up and down answer false.
bool FullPlayerLiveElementsViewController::accessibilityScroll(int direction) {
    if (direction != 3 && direction != 4) return false;
    const long step = ui::Screen::main()->bounds().height() > 600 ? 3 : 2;
    const auto visible = tableView_->indexPathsForVisibleRows();
    const long first = visible.empty() ? 0 : visible.front().row;
    const long count = tableView_->numberOfRowsInSection(0);
    // Has to come before the clamp: with no rows its upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    if (count == 0) return true;
    // A step of 3 up from row 1 lands on 0; one down from row 8 of 10 lands on 9.
    const long target = std::clamp(direction == 3 ? first - step : first + step, 0L, count - 1);
    tableView_->scrollToRowAtIndexPath(ui::IndexPath::forRow(target, 0), ui::TableViewScrollPosition::Top, false);
    std::weak_ptr<ui::TableView> weakTable = tableView_;
    // The cells are asked for a quarter of a second after the jump, so that VoiceOver is sent to
    // the first cell visible then.
    base::RunLoop::main().after(0.25, weak_from_this(), [weakTable] {
        auto table = weakTable.lock();
        if (!table) return;
        auto cells = table->visibleCells();
        ui::Accessibility::post(ui::AccessibilityNotification::LayoutChanged,
                                cells.empty() ? nullptr : std::shared_ptr<ui::View>(cells.front()));
    });
    return true;
}

// Rows are counted from 1: indexes 2 to 6 out of 20 are told as 3 til 7, and with nothing visible
// both numbers are 0.
std::string FullPlayerLiveElementsViewController::accessibilityScrollStatus() {
    const auto visible = tableView_->indexPathsForVisibleRows();
    const long first = visible.empty() ? 0 : visible.front().row + 1;
    const long last = visible.empty() ? 0 : visible.back().row + 1;
    char text[96];
    std::snprintf(text, sizeof text, "rader %ld til %ld av %ld", first, last, tableView_->numberOfRowsInSection(0));
    return text;
}

}  // namespace radio
