/*
 * Lists a programme's index points and plays from the row that is pressed. initWithPressBlock
 * builds the table, and the answer then comes in through programUpdated or programFailed, which
 * show rows, a message or a feedback view. program_ and listsIndexPoints_ together decide whether
 * there are rows, and currentIndexPoint_ which of them can be marked as playing on demand. Once
 * the list is shown, update refreshes that point on a timer it rearms itself. A press goes to the
 * channel's live buffer or to the programme on demand, using times from the shared guide's open
 * cell.
 */
#include "pages/programs/ProgramTableViewController.h"

#include "core/ChannelDO.h"
#include "core/IndexPointDO.h"
#include "core/ISO8601DurationHelper.h"
#include "core/ProgramDO.h"
#include "core/ProgramTransmissionDO.h"
#include "core/RuntimeSettings.h"
#include "core/UsageRightsDO.h"
#include "core/YoxDateFormatter.h"
#include "core/YoxFormat.h"
#include "pages/live/RadioGuideTableViewController.h"
#include "pages/programs/LocalizedFormat.h"
#include "pages/programs/RowFadeIn.h"
#include "pages/programs/VoiceOverPaging.h"
#include "playback/ChromecastPlayer.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "services/ChannelListManager.h"
#include "uikit/FeedbackHelper.h"
#include "uikit/FeedbackView.h"
#include "uikit/HexColor.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxLabel.h"
#include "uikit/YxColors.h"

#include "base/Bundle.h"
#include "base/DateFormatter.h"
#include "base/SystemConsole.h"
#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/InterfaceFile.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <cmath>
#include <limits>

namespace radio {

namespace {

// Taken off the table's width once and the texts are then centred, so 30 points stay free on
// either side.
constexpr double kMessageInset = 60;
constexpr double kMessageTitleTop = 20;
constexpr double kMessageTitleHeight = 80;
// The heading's box runs from 20 to 100, so the body starts 5 points inside it.
constexpr double kMessageBodyTop = 95;
constexpr double kMessageTitleSize = 24;
constexpr double kMessageBodySize = 16;
constexpr double kTitlePadding = 3;
constexpr double kNoAnswerHeight = 220;
constexpr double kNoAnswerRise = 80;
constexpr unsigned kNoAnswerBackground = 0x1E1E1E;

std::string localized(const std::string& key) { return base::Bundle::main()->localizedString(key); }


// A format as a title: the lines that hold no place for a value. A place
// shown as it stands ("%@") would read as a fault.
std::string withoutPlaces(const std::string& format) {
    std::string out;
    std::size_t from = 0;
    // The last line sets from to size + 1, which ends the loop; an empty format still passes once,
    // with an empty line. "A\nB %@\nC" gives "A\nC": the middle line is dropped together with its
    // break.
    while (from <= format.size()) {
        auto end = format.find('\n', from);
        if (end == std::string::npos) end = format.size();
        const std::string line = format.substr(from, end - from);
        if (line.find("%@") == std::string::npos) out += (out.empty() ? "" : "\n") + line;
        from = end + 1;
    }
    return out;
}

bool hasNoId(const IndexPointDO& point) { return point.indexPointId().value_or("").empty(); }

// Seconds from now back to the date, as the 32-bit number the rules compare;
// none gives 0.
float secondsSince(const std::optional<base::Date>& date) {
    // The interval is negative for a past date, so the sign is turned: 90 seconds ago gives 90,
    // and a date 90 seconds ahead gives -90.
    return date ? static_cast<float>(-date->timeIntervalSinceNow()) : 0.0f;
}

// Changes only the parts of the frame that are given; an empty optional keeps the present value.
void place(ui::View& view, std::optional<double> x, std::optional<double> y, std::optional<double> width,
           std::optional<double> height) {
    auto f = view.frame();
    view.setFrame({x.value_or(f.x()), y.value_or(f.y()), width.value_or(f.width()), height.value_or(f.height())});
}

void setFontSize(ui::Label& label, double size) {
    // When no font is found under that name, the label keeps the font it has.
    if (auto font = gfx::Font::named(label.font().fontName(), size)) label.setFont(*font);
}

}  // namespace

const ui::ConnectionTable& ProgramTableViewController::connectionTable() const {
    // Built on the first call and shared by all controllers. The outlet is how a cell loaded from
    // the interface file lands in cell_, where cellForRow picks it up.
    static const ui::ConnectionTable table = [] {
        ui::ConnectionTable t;
        t.outlet("cell", &ProgramTableViewController::cell_);
        return t;
    }();
    return table;
}

std::shared_ptr<ProgramTableViewController> ProgramTableViewController::initWithPressBlock(PressBlock pressBlock) {
    // The table callbacks and the observer need weakSelf, which works only once a shared pointer
    // owns the controller. That is why this work is done here and not in a constructor.
    auto controller = std::make_shared<ProgramTableViewController>();
    controller->createTableView();
    controller->pressBlock_ = std::move(pressBlock);
    auto weak = controller->weakSelf();
    controller->playPauseObserver_ = PlayerContainer::shared()->addPlayPauseObserver([weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->playPauseUpdated(n);
    });
    return controller;
}

ProgramTableViewController::~ProgramTableViewController() {
    // Neither a pending refresh nor a loader still waiting for its delay should outlive the
    // controller.
    updateTimer_.invalidate();
    loaderTask_.cancel();
}

std::weak_ptr<ProgramTableViewController> ProgramTableViewController::weakSelf() {
    return std::static_pointer_cast<ProgramTableViewController>(shared_from_this());
}

double ProgramTableViewController::pageWidth() { return ui::Screen::main()->bounds().width(); }

void ProgramTableViewController::createTableView() {
    // The height of 100 is only a start; the flexible mask lets the table grow with the view it is
    // put into.
    tableView_ = ui::View::make<ui::TableView>(gfx::Rect(0, 0, pageWidth(), 100));
    auto& table = *tableView_;
    table.setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    table.setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table.setShowsHorizontalScrollIndicator(false);
    table.setShowsVerticalScrollIndicator(false);
    table.setBackgroundColor(YxColors::yx_pampas2Color());
    table.setRowHeight(kRowHeight);
    // The table's callbacks refer to the controller without owning it.
    auto weak = weakSelf();
    table.number_of_sections = [](ui::TableView&) { return 1L; };
    table.number_of_rows_in_section = [weak](ui::TableView&, long) {
        auto self = weak.lock();
        // No rows until programUpdated has allowed them, so a reload during the wait or behind a
        // message gives an empty list.
        return self && self->listsIndexPoints_ && self->program_ ? long(self->program_->indexPoints().size()) : 0L;
    };
    table.height_for_row = [](ui::TableView&, ui::IndexPath) { return kRowHeight; };
    table.cell_for_row = [weak](ui::TableView& t, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
        auto self = weak.lock();
        return self ? self->cellForRow(t, path) : nullptr;
    };
    table.did_select_row = [weak](ui::TableView& t, ui::IndexPath path) {
        if (auto self = weak.lock()) self->didSelectRow(t, path);
    };
    table.did_scroll = [weak](ui::ScrollView& scroll) {
        auto self = weak.lock();
        // Only a finger's drag counts. The scrolling that update does itself also ends up here and
        // must not start the hold again.
        if (self && scroll.isDragging()) self->lastScrollDate_ = base::Date::now();
    };
    table.on_accessibilityScroll = [weak](int direction) {
        auto self = weak.lock();
        return self && self->accessibilityScroll(direction);
    };
    // The loader waits for a delay, and both kinds of answer cancel the task, so a quick answer
    // never shows it.
    loaderTask_ = base::RunLoop::main().after(kLoaderDelay, std::weak_ptr<const void>(weak), [weak] {
        if (auto self = weak.lock()) self->addLoader();
    });
}

void ProgramTableViewController::addLoader() {
    // An answer or a failure may already be on show, and the loader must not cover it.
    if (program_ || noAnswer_) return;
    auto& table = *tableView_;
    LoaderEnabled::removeLoader(table);
    LoaderEnabled::addLoader(table);
    if (auto loader = LoaderEnabled::getLoader(table))
        loader->setCenter({loader->center().x, loader->center().y - kLoaderRise});
}

// ---- The answer

void ProgramTableViewController::programFailed() {
    loaderTask_.cancel();
    LoaderEnabled::dismissLoader(*tableView_);
    // Made once and presented again on later failures.
    if (!noAnswer_) {
        noAnswer_ = ui::View::make<FeedbackView>(gfx::Rect(0, 0, tableView_->bounds().width(), kNoAnswerHeight));
        noAnswer_->setFeedbackTypeWithFeedbacktype(FeedbackTypeNoAnswer);
        // Its texts are light: it stands on a dark band over the light list.
        noAnswer_->setBackgroundColor(HexColor::colorWithRGB(kNoAnswerBackground));
    }
    // The centre is raised 80 points above the middle of the table: in one 500 high it lies at y =
    // 170.
    FeedbackHelper::presentView(noAnswer_, tableView_,
                                {tableView_->bounds().width() / 2, tableView_->bounds().height() / 2 - kNoAnswerRise});
}

void ProgramTableViewController::programUpdated(const std::shared_ptr<ProgramDO>& program) {
    loaderTask_.cancel();
    LoaderEnabled::dismissLoader(*tableView_);
    // A programme can arrive after an earlier failure, whose feedback view has to go first.
    if (noAnswer_) FeedbackHelper::dismissView(noAnswer_);
    program_ = program;
    if (!program_) return;
    const auto first = program_->firstTimeTransmitted();
    // Cleared first, so that a programme without an actual transmission date does not keep the
    // previous one's. didSelectRow uses this date to choose the live buffer.
    programAiredDate_.reset();
    if (first && first->actualTransmissionDate()) programAiredDate_ = first->actualTransmissionNSDate();
    const std::size_t n = program_->indexPoints().size();

    // The order of the checks matters. An available programme gets its list, or the limbo message
    // if it has no points; after that a geo block is explained before the dates are looked at, so
    // a blocked programme never gets the "not yet" text.
    if (programAvailable()) {
        if (n == 0 && programIsInLimbo()) {
            showMessage(kSorryTitle, localized("programcontroller.programinlimbomessage"));
            return;
        }
        // Has to be set before fadeInContent, whose reload asks for the number of rows.
        listsIndexPoints_ = true;
        fadeInContent();
        return;
    }
    if (programIsGeoBlocked()) {
        const std::string provider = RuntimeSettings::providerName();
        showMessage(kSorryTitle, LocalizedFormat::text("programcontroller.geoblockmessage", {provider, provider}));
        return;
    }
    // The rights have ended: nothing to say, nothing to list.
    if (programIsInPast()) return;
    const auto rights = program_->usageRights();
    // Without a start date this stays empty, and the message is filled with an empty value.
    const std::string from = rights && !rights->availableFrom().value_or("").empty()
                                 ? YoxDateFormatter::timeStringDDMMYYYHHMMWithKlokken(rights->availableFromNSDate())
                                 : std::string();
    const std::string notYet = localized("programcontroller.programnotavailableyet");
    // One localized format serves twice: its lines without a place become the title, and the whole
    // of it, filled in, becomes the body.
    showMessage(withoutPlaces(notYet), LocalizedFormat::filled(notYet, {from}));
}

void ProgramTableViewController::showMessage(const std::string& title, const std::string& body) {
    // Turned off before the reload, so the table drops its rows and only the header with the
    // message is left.
    listsIndexPoints_ = false;
    tableView_->setTableHeaderView(errorViewWithTitle(title, body));
    tableView_->reloadData();
}

std::shared_ptr<ui::View> ProgramTableViewController::errorViewWithTitle(const std::string& title,
                                                                         const std::string& body) const {
    const auto frame = tableView_->frame();
    auto view = ui::View::make(gfx::Rect(0, 0, frame.width(), frame.height()));
    view->setBackgroundColor(gfx::Color::clear());
    // A table narrower than the inset would give a negative width: 40 - 60 becomes 0, while 320
    // gives 260.
    const double width = std::max(0.0, frame.width() - kMessageInset);

    auto heading = ui::View::make<YoxLabelExtraBold>(gfx::Rect(0, kMessageTitleTop, width, kMessageTitleHeight));
    heading->setNumberOfLines(2);
    heading->setTextColor(gfx::Color::white(0.48, 1));
    setFontSize(*heading, kMessageTitleSize);
    heading->setTextAlignment(gfx::TextAlignment::Center);
    heading->setText(title);
    heading->setAccessibilityTraits(ui::AccessibilityTraits::Header);
    // The box starts at x = 0 and is narrower than the table, so it is moved to the middle; its
    // height on the page stays.
    heading->setCenter({frame.width() / 2, heading->center().y});
    view->addSubview(heading);

    auto text = ui::View::make<YoxLabelRegular>(gfx::Rect(0, kMessageBodyTop, width, 0));
    text->setNumberOfLines(0);
    text->setTextColor(gfx::Color::white(93.0 / 255.0, 1));
    setFontSize(*text, kMessageBodySize);
    text->setTextAlignment(gfx::TextAlignment::Center);
    text->setText(body);
    // The height is left open, so the measure is that of the whole body wrapped at this width.
    const double fitted = text->sizeThatFits({width, std::numeric_limits<double>::max()}).height;
    place(*text, std::nullopt, std::nullopt, width, fitted + 10);
    // Comes after the resize, because the vertical centre read here depends on the new height.
    text->setCenter({frame.width() / 2, text->center().y});
    view->addSubview(text);
    return view;
}

// ---- Rights

bool ProgramTableViewController::dateBeforeDate(const std::optional<base::Date>& date, base::Date beforeDate) {
    return date && *date < beforeDate;
}

// True once the start of the rights has passed. It does not look at whether they still hold, which
// is programHasRightNow's part, so callers combine the two.
bool ProgramTableViewController::programIsInPast() const {
    auto rights = program_ ? program_->usageRights() : nullptr;
    // Without a date there is no past to be in.
    if (!rights || rights->availableFrom().value_or("").empty()) return false;
    return dateBeforeDate(rights->availableFromNSDate(), base::Date::now());
}

bool ProgramTableViewController::programHasRightNow() const {
    auto rights = program_ ? program_->usageRights() : nullptr;
    return rights && rights->hasRightsNow().value_or(false);
}

bool ProgramTableViewController::programIsGeoBlocked() const {
    auto rights = program_ ? program_->usageRights() : nullptr;
    return rights && rights->isGeoBlocked().value_or(false);
}

bool ProgramTableViewController::programAvailable() const {
    // All three are needed: the start has passed, the rights hold now, and no geo block applies.
    // Without rights data the first two are false, so such a programme is not available.
    return programIsInPast() && programHasRightNow() && !programIsGeoBlocked();
}

bool ProgramTableViewController::programIsInLimbo() const {
    // Limbo is the gap between two sources: the guide's open entry started longer ago than the
    // buffer reaches back, and there is no on-demand asset yet. With no open entry there is no
    // limbo.
    const auto start = RadioGuideTableViewController::shared()->getOpenCellStartTime();
    return start && secondsSince(start) > RuntimeSettings::availableBufferSize() && program_ &&
           program_->mediaAssetsOnDemand().empty();
}

// ---- Player

bool ProgramTableViewController::playerIsPlaying(const std::shared_ptr<IndexPointDO>& point) const {
    // Compares pointers, so the point has to be the very object in currentIndexPoint_, not one
    // with equal contents. The player must also be running and on this programme.
    return point && point == currentIndexPoint_ && program_ && PlayerInterface::shared()->isPlaying() &&
           PlayerContainer::shared()->isPlayingProgramId(program_->programId());
}

bool ProgramTableViewController::isCurrentLiveSegment() {
    const auto& guide = RadioGuideTableViewController::shared();
    const auto start = guide->getOpenCellStartTime();
    const auto end = guide->getOpenCellEndTime();
    if (!start || !end) return false;
    const double behind = PlayerContainer::shared()->intervalBehindLive();
    const float s = secondsSince(start);
    const float e = secondsSince(end);
    // All three count seconds back from now. An entry that ran from 3600 to 1800 seconds ago holds
    // a listener who is 2000 behind, since 1800 < 2000 < 3600. For an entry still on air the end
    // lies ahead and e is negative, so a listener at 0 behind is inside it. Both limits are
    // exclusive.
    return e < behind && behind < s;
}

float ProgramTableViewController::repeatCorrection() const {
    const auto& guide = RadioGuideTableViewController::shared();
    const auto start = guide->getOpenCellStartTime();
    // The hour of the entry's start on the device's clock: 07:00 local,
    // not a "07:" anywhere in a date written in another zone.
    const bool repeat = !guide->getChannelID().value_or("").empty() && program_ &&
                        program_->title().value_or("") == RadioGuideTableViewController::kMorningShowTitle && start &&
                        base::DateFormatter::fixedFormat("H").stringFromDate(*start) ==
                            std::to_string(kMorningRepeatHour);
    // Besides giving the correction, the call leaves the repeat mark on the shared guide, and
    // clears it when this is no repeat.
    guide->setPlayingRepeat(repeat ? 1 : 0);
    return repeat ? kMorningRepeatCorrection : 0.0f;
}

std::shared_ptr<ChannelDO> ProgramTableViewController::liveBufferChannel() const {
    // The channel of the guide's open entry comes first, and the programme's own live buffer
    // channel is used only when that is empty. With neither the result is null, which callers have
    // to check.
    std::string channelId = RadioGuideTableViewController::shared()->getChannelID().value_or("");
    if (channelId.empty() && program_) channelId = program_->liveBufferTransmissionChannel().string().value_or("");
    if (channelId.empty()) return nullptr;
    return ChannelListManager::shared()->getChannelFromLatestDataWithChannelId(channelId);
}

// ---- Rows

void ProgramTableViewController::fadeInContent() {
    RowFadeIn::fadeIn(*tableView_);
    update();
}

// Redraws the rows so their icons follow the player. The current point is not worked out again
// here; that is left to update.
void ProgramTableViewController::playPauseUpdated(const base::Notification&) { tableView_->reloadData(); }

bool ProgramTableViewController::anyCellHighlighted() {
    for (const auto& cell : tableView_->visibleCells())
        if (cell->isHighlighted()) return true;
    return false;
}

void ProgramTableViewController::updateCurrentIndexpoint() {
    if (!program_) return;
    // The fraction is dropped, so 59.9 seconds asks for the point at 59.
    const auto offset = static_cast<long long>(
        std::trunc(static_cast<float>(PlayerInterface::shared()->progressFromZeroInSeconds() + kIndexPointLead)));
    currentIndexPoint_ = program_->indexPointForOffset(offset);
}

void ProgramTableViewController::update() {
    // Each pass drops the pending timer and arms one at either way out, so an extra call, as from
    // fadeInContent, does not leave two running.
    updateTimer_.invalidate();
    // A reload would take the highlight from the row under a finger, so the refresh waits for the
    // next pass.
    if (!anyCellHighlighted()) {
        updateCurrentIndexpoint();
        tableView_->reloadData();
    }
    // A finger that moved the list keeps it where it left it for 30 s; with
    // no drag yet it never moves by itself.
    if (lastScrollDate_ && base::Date::now().timeIntervalSince(*lastScrollDate_) > kScrollHold) {
        // Nothing to scroll to now, but the timer still has to be armed or the refreshing would
        // stop here.
        if (!currentIndexPoint_) {
            updateTimer_.rearm(shared_from_this(), &ProgramTableViewController::update);
            return;
        }
        const auto points = program_->indexPoints();
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i] == currentIndexPoint_) {
                // The first match is enough, and its place in the list is also its row, as there
                // is only one section.
                tableView_->scrollToRowAtIndexPath(ui::IndexPath::forRow(long(i), 0),
                                                   ui::TableViewScrollPosition::Middle, true);
                break;
            }
    }
    updateTimer_.rearm(shared_from_this(), &ProgramTableViewController::update);
}

std::shared_ptr<IndexPointDO> ProgramTableViewController::pointAt(long row) const {
    if (!program_) return nullptr;
    const auto points = program_->indexPoints();
    // A row outside the present list gives null, which callers take as nothing to show or play.
    if (row < 0 || row >= long(points.size())) return nullptr;
    return points[std::size_t(row)];
}

bool ProgramTableViewController::isFirstElement(const std::shared_ptr<IndexPointDO>& point) const {
    if (!program_) return false;
    const auto points = program_->indexPoints();
    // In a list of one point that point is both first and last, so its row shows neither
    // connecting line.
    return !points.empty() && points.front() == point;
}

bool ProgramTableViewController::isLastElement(const std::shared_ptr<IndexPointDO>& point) const {
    if (!program_) return false;
    const auto points = program_->indexPoints();
    return !points.empty() && points.back() == point;
}

std::shared_ptr<ui::TableViewCell> ProgramTableViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        // Loading with this controller as owner fills cell_ through the outlet. It is emptied
        // straight after, so a later load that connects nothing is noticed instead of handing out
        // the same cell twice.
        auto loaded = ui::InterfaceFile::load(kCellIdentifier, this);
        cell = std::move(cell_);
        cell_.reset();
        if (!loaded.ok() || !cell) {
            if (!loaded.ok()) base::SystemConsole::log(loaded.error->description());
            // A plain cell stands in when the file can't be loaded or brings no cell. It has none
            // of the tagged views, which is why decorateCell checks each one.
            cell = ui::View::make<ui::TableViewCell>(gfx::Rect(0, 0, pageWidth(), kRowHeight));
        }
        // Set on loaded and plain cells alike, so both can be found again by dequeueReusableCell.
        cell->setReuseIdentifier(kCellIdentifier);
        // The selected row's own marker, where the playing marker stands.
        auto selected = ui::View::make(gfx::Rect(0, 0, pageWidth(), kRowHeight));
        selected->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
        auto marker = ui::View::make(gfx::Rect(10, 5, pageWidth() - 20, kRowHeight - 10));
        marker->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
        marker->setTag(kMarkerTag);
        marker->setBackgroundColor(gfx::Color::white(1, 0.6));
        selected->addSubview(marker);
        cell->setSelectedBackgroundView(selected);
        place(*cell, std::nullopt, std::nullopt, pageWidth(), kRowHeight);
    }
    if (auto point = pointAt(indexPath.row)) decorateCell(*cell, point);
    return cell;
}

void ProgramTableViewController::resizeTitle(ui::Label& title) const {
    title.setNumberOfLines(2);
    // Measured at the title's present width, with at most two lines. alignTitle relies on the new
    // height, so it has to be called after this.
    const double fitted = title.sizeThatFits({title.frame().width(), std::numeric_limits<double>::max()}).height;
    place(title, std::nullopt, std::nullopt, std::nullopt, fitted + kTitlePadding);
}

void ProgramTableViewController::alignTitle(ui::Label& title) const {
    // The height already includes the padding, which is taken off once more here, so the title's
    // middle lies 1.5 points above that of the row.
    place(title, std::nullopt, (kRowHeight - title.frame().height() - kTitlePadding) * 0.5, std::nullopt, std::nullopt);
}

// Cells are reused, so what an earlier row may have hidden or marked is set anew, not only turned
// on. The steps build on each other: the on-demand state first, then the live one over it, and
// last the hiding for a programme without rights.
void ProgramTableViewController::decorateCell(ui::TableViewCell& cell, const std::shared_ptr<IndexPointDO>& point) {
    cell.setSelectionStyle(ui::CellSelectionStyle::Default);
    ui::View* container = cell.contentView()->viewWithTag(kContainerTag);
    // Without the tagged container the content view takes its place, and the lookups below then
    // search that.
    if (!container) container = cell.contentView().get();
    place(*container, std::nullopt, std::nullopt, pageWidth(), std::nullopt);
    if (auto* selected = cell.selectedBackgroundView() ? cell.selectedBackgroundView()->viewWithTag(kMarkerTag) : nullptr) {
        // Half the height as radius gives the marker fully round ends.
        selected->layer()->setCornerRadius(selected->frame().height() / 2);
        selected->setClipsToBounds(true);
    }
    auto* above = container->viewWithTag(kLineAboveTag);
    auto* below = container->viewWithTag(kLineBelowTag);
    if (above) above->setHidden(isFirstElement(point));
    if (below) below->setHidden(isLastElement(point));

    auto* title = dynamic_cast<ui::Label*>(container->viewWithTag(kTitleTag));
    if (title) {
        title->setText(point->title().value_or(""));
        resizeTitle(*title);
        alignTitle(*title);
    }
    auto* start = dynamic_cast<ui::Label*>(container->viewWithTag(kStartTag));
    if (start) {
        start->setHidden(false);
        start->setText(ISO8601DurationHelper::parseISO8601TimeColonSeparated(point->startPoint()));
    }
    auto* marker = container->viewWithTag(kMarkerTag);
    auto* icon = dynamic_cast<ui::ImageView*>(container->viewWithTag(kPlayIconTag));
    if (icon) icon->setHidden(false);
    // Marker and icon change together: a playing row has the marker and the pause icon, any other
    // row the play icon and no marker.
    auto mark = [&](bool playing) {
        if (marker) {
            marker->setHidden(!playing);
            if (playing) {
                marker->layer()->setCornerRadius(marker->frame().height() / 2);
                marker->setClipsToBounds(true);
            }
        }
        if (icon) icon->setImage(gfx::Image::named(playing ? kPauseIcon : kPlayIcon));
    };
    mark(playerIsPlaying(point));
    // A point made from the live buffer plays from the channel, not on demand.
    if (hasNoId(*point) && program_->isInLiveBuffer().value_or(false)) {
        if (start) start->setHidden(true);
        const auto channel = liveBufferChannel();
        // Replaces the mark set above. The channel must be the one playing, and the listening
        // position must lie within the guide's open entry, since a channel carries other
        // programmes too.
        mark(channel && PlayerInterface::shared()->isPlaying() &&
             PlayerContainer::shared()->isPlayingChannelId(channel->channelId()) && isCurrentLiveSegment());
    }
    // Has to come last, because mark and the lines above may just have shown these views.
    if (!programHasRightNow()) {
        for (ui::View* v : {marker, static_cast<ui::View*>(icon), above, below})
            if (v) v->setHidden(true);
    }
    // The start time is read from the label's text, so it is part of the spoken text even when the
    // label itself is hidden.
    cell.setAccessibilityLabel(point->title().value_or("") + ", " + (start ? start->text() : std::string()));
}

void ProgramTableViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
    auto point = pointAt(indexPath.row);
    if (!point) return;
    // Called on each press of a valid row, before the player is touched, so also when the press is
    // going to pause.
    if (pressBlock_) pressBlock_(point, program_);
    // This covers on-demand play; pausing a live segment is done in playFromLiveBuffer.
    if (playerIsPlaying(point)) {
        PlayerContainer::shared()->pause();
    } else {
        // Zero stands for "play on demand". The offset is set only for a point without an id, in a
        // programme with no on-demand asset and a known air date, whose guide entry started within
        // the buffer. With no open entry secondsSince gives 0, which passes that test when the
        // buffer size is above 0. A programme aired 600 seconds ago gives -600.
        long long liveOffset = 0;
        if (hasNoId(*point) &&
            secondsSince(RadioGuideTableViewController::shared()->getOpenCellStartTime()) <
                RuntimeSettings::availableBufferSize() &&
            program_->mediaAssetsOnDemand().empty() && programAiredDate_)
            liveOffset = static_cast<long long>(programAiredDate_->timeIntervalSinceNow());
        if (liveOffset != 0)
            playFromLiveBuffer(liveOffset);
        else
            playOnDemand(point);
    }
    table.deselectRowAtIndexPath(indexPath, false);
}

void ProgramTableViewController::playFromLiveBuffer(long long liveOffset) {
    const auto channel = liveBufferChannel();
    const auto& facade = PlayerInterface::shared();
    const auto& container = PlayerContainer::shared();
    // With a cast device connected the switch is left to ChromecastPlayer, and nothing is started
    // here, whatever the channel.
    if (facade->isConnectedToCastDevice()) {
        ChromecastPlayer::shared()->switchCastToNewTarget();
        return;
    }
    // The listener is already inside this segment, so the press only pauses or resumes and keeps
    // the position.
    if (channel && container->isPlayingChannelId(channel->channelId()) && isCurrentLiveSegment()) {
        if (facade->isPlaying())
            facade->pause();
        else
            facade->play();
        return;
    }
    if (!channel) {
        base::SystemConsole::log("No channel to play the programme's live buffer from");
        return;
    }
    // The start of the guide's open entry replaces the offset passed in, which was counted from
    // the air date and stays only when no entry is open.
    if (auto start = RadioGuideTableViewController::shared()->getOpenCellStartTime())
        liveOffset = static_cast<long long>(start->timeIntervalSinceNow());
    container->setRefuseToOpenFullScreen(true);
    // The offset is negative for a past start, so adding the margin moves the position by that
    // many seconds: -900 with a margin of 10 would give -890.
    container->playChannel(channel, static_cast<float>(liveOffset + kLiveStartMargin));
}

void ProgramTableViewController::playOnDemand(const std::shared_ptr<IndexPointDO>& point) {
    const auto& container = PlayerContainer::shared();
    // The start point is an ISO 8601 duration from the start of the programme, so "PT5M30S" gives
    // 330.
    const auto seconds = static_cast<float>(YoxFormat::parseISO8601Duration(point->startPoint()));
    if (container->isPlayingProgramId(program_->programId())) {
        // Called here for the repeat mark it leaves on the guide; the seek uses the point's own
        // seconds.
        repeatCorrection();
        PlayerInterface::shared()->seekToLocation(seconds);
        // The local seek is not enough while casting: the device is sent to the same position as
        // well.
        if (PlayerInterface::shared()->isConnectedToCastDevice()) {
            container->setChannelStartIndex(seconds);
            ChromecastPlayer::shared()->switchCastToNewTargetWithOffset(seconds);
        }
        return;
    }
    // A new start adds up the guide's previous duration, the morning repeat's correction and the
    // point's own seconds. With the first two at 0, a point at 330 starts at 330.
    const float offset =
        RadioGuideTableViewController::shared()->getOpenCellPreviousDuration() + repeatCorrection() + seconds;
    container->setRefuseToOpenFullScreen(true);
    // Set before play begins, from the same sum as the start position but with the fraction
    // dropped.
    ChromecastPlayer::shared()->setCastingOffset(static_cast<std::int32_t>(offset));
    container->playProgramById(program_->programId().value_or(""), offset, false);
}

// ---- VoiceOver

bool ProgramTableViewController::accessibilityScroll(int direction) {
    return VoiceOverPaging::scroll(*tableView_, direction);
}

// The argument is not needed, since the controller has one table and the paging above moves that
// same one.
std::string ProgramTableViewController::accessibilityScrollStatusForScrollView(ui::ScrollView&) {
    return VoiceOverPaging::status(*tableView_);
}

}  // namespace radio
