/*
 * Shows one channel's programme guide for one day and plays from it. fetchData asks for the day,
 * epgLoaded flattens the answer into epgList_, and two searches set currentProgramIndex_ (the row
 * on air) and playingCellIndex_ (the row being heard), which heights, decoration, scrolling and
 * taps all read. update() reloads the table on a one-shot timer whose wait doubles, and play or
 * pause events bring the wait back down. initWithChannel has to run before the guide is pushed, as
 * it sets the channel and the day. Timers, observers and service answers hold the controller
 * weakly and check it again when they run.
 */
#include "pages/live/RadioGuideTableViewController.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/EpgEntryDO.h"
#include "core/ISO8601DurationHelper.h"
#include "core/IllustrationDO.h"
#include "core/LinksDO.h"
#include "core/RuntimeSettings.h"
#include "core/UsageRightsDO.h"
#include "core/WebImageDO.h"
#include "core/YoxDateFormatter.h"
#include "pages/live/DatePickerAccessibilityModeVC.h"
#include "pages/live/DatePickerViewController.h"
#include "pages/live/RadioGuideEPGTableViewCell.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "services/EpgForChannelDayAPIService.h"
#include "services/HistoryManager.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/AsyncLoading.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"
#include "uikit/YoxLogos.h"
#include "uikit/YoxRipple.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "base/TextCase.h"
#include "base/Timer.h"
#include "cast/CastButton.h"
#include "gfx/Image.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(RadioGuideTableViewController, ui::ViewController,
    cls.connections()
        .outlet("tableView", &RadioGuideTableViewController::tableView_)
        .outlet("previousButton", &RadioGuideTableViewController::previousButton_)
        .outlet("nextButton", &RadioGuideTableViewController::nextButton_)
        .outlet("previousLabel", &RadioGuideTableViewController::previousLabel_)
        .outlet("nextLabel", &RadioGuideTableViewController::nextLabel_)
        .outlet("currentLabel", &RadioGuideTableViewController::currentLabel_)
        .outlet("backButton", &RadioGuideTableViewController::backButton_)
        .outlet("openCalendar", &RadioGuideTableViewController::openCalendar_)
        .outlet("logoImg", &RadioGuideTableViewController::logoImg_)
        .outlet("calendarIcon", &RadioGuideTableViewController::calendarIcon_)
        .outlet("topBarView", &RadioGuideTableViewController::topBarView_)
        .outlet("noSegmentsMessage", &RadioGuideTableViewController::noSegmentsMessage_)
        .outlet("noSegmentTitle", &RadioGuideTableViewController::noSegmentTitle_)
        .outlet("noSegmentSubtitle", &RadioGuideTableViewController::noSegmentSubtitle_)
        .action("close:", &RadioGuideTableViewController::close)
        .action("goBackOneDay:", &RadioGuideTableViewController::goBackOneDay)
        .action("goForwardOneDay:", &RadioGuideTableViewController::goForwardOneDay)
        .action("openCalendar:", &RadioGuideTableViewController::openCalendar);
)

namespace {

// Takes channels from 0 to 255 and scales them to the 0 to 1 range of gfx::Color: 245 becomes
// about 0.96.
gfx::Color rgb255(double r, double g, double b) { return gfx::Color(r / 255.0, g / 255.0, b / 255.0, 1.0); }
const gfx::Color kTableBackground = rgb255(245, 243, 240);
const gfx::Color kGroupBackground = rgb255(240, 238, 234);
const gfx::Color kWhite(1, 1, 1, 1);
const gfx::Color kBlack(0, 0, 0, 1);

std::string localized(const std::string& key) { return base::Bundle::main()->localizedString(key); }

// The format with its "%@" places filled in order.
std::string filled(std::string format, const std::vector<std::string>& texts) {
    // The search goes on behind the text just inserted, so a "%@" inside that text is not taken
    // for a place. "%@ %@" with "A" and "B" gives "A B"; texts beyond the last place are dropped,
    // and places beyond the last text stay as they are.
    std::size_t at = 0;
    for (const auto& text : texts) {
        at = format.find("%@", at);
        if (at == std::string::npos) break;
        format.replace(at, 2, text);
        at += text.size();
    }
    return format;
}

std::string logLine(const char* prefix, std::int32_t row) {
    char line[64];
    // Prefix "2." and row 7 give "2. Playing cell index 7"; snprintf cuts the line at the buffer's
    // size, terminator included.
    std::snprintf(line, sizeof line, "%s Playing cell index %d", prefix, int(row));
    return line;
}

// A date the entry gives, or none when the text is missing or unreadable.
std::optional<base::Date> plannedStart(const EpgEntryDO& entry) {
    if (!entry.plannedStart() || entry.plannedStart()->empty()) return std::nullopt;
    base::Date d = entry.plannedStartNSDate();
    // A date at or before the start of 1970 is taken as the sign of a text that could not be read,
    // and callers then see no date.
    return d.timeIntervalSince1970() > 0 ? std::optional<base::Date>(d) : std::nullopt;
}
// Follows the same rule as plannedStart for the time the entry really began, which may be missing
// while a planned start exists.
std::optional<base::Date> actualStart(const EpgEntryDO& entry) {
    if (!entry.actualStart() || entry.actualStart()->empty()) return std::nullopt;
    base::Date d = entry.actualStartNSDate();
    return d.timeIntervalSince1970() > 0 ? std::optional<base::Date>(d) : std::nullopt;
}
std::optional<base::Date> actualOrPlannedStart(const EpgEntryDO& entry) {
    // The real start wins; the planned one stands in when it is missing or unreadable.
    auto actual = actualStart(entry);
    return actual ? actual : plannedStart(entry);
}

bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Missing and empty count as the same text. Where two missing ids must not match, equalIds is
    // used instead.
    return a.value_or("") == b.value_or("");
}

std::string capitalisedFirst(const std::string& text) {
    if (text.empty()) return text;
    // The first character, however many bytes it takes.
    std::size_t length = 1;
    // The lead byte of a UTF-8 character tells its length. "ø" begins with 0xC3, which is at least
    // 0xC0 but below 0xE0, so two bytes are uppercased together; cutting after one would split the
    // character.
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    // A text that ends in the middle of a character is taken up to its end and no further.
    length = std::min(length, text.size());
    return base::TextCase::uppercased(text.substr(0, length)) + text.substr(length);
}

}  // namespace

const std::shared_ptr<RadioGuideTableViewController>& RadioGuideTableViewController::shared() {
    // The slot makes the controller when it is asked for, so one guide serves the openings that go
    // through here, and initWithChannel has to replace what the last opening left.
    static base::SharedSlot<RadioGuideTableViewController> slot;
    return slot.get(
        [] { return ui::ViewController::make<RadioGuideTableViewController>("RadioGuideTableViewController"); });
}

// ---- Opening

void RadioGuideTableViewController::initWithChannel(const std::shared_ptr<ChannelDO>& channel,
                                                    const std::optional<std::string>& programId,
                                                    std::function<void()> onClose) {
    // The state is stored before the view is loaded and set up, since displaySetup already draws
    // the channel's logo and fetches the day.
    channel_ = channel;
    programId_ = programId;
    displayDate_ = base::Date::now();
    onClose_ = std::move(onClose);
    scrollRequired_ = true;
    playingCellIndex_ = kNoRow;
    // The first opening runs viewDidLoad here, which connects the table's callbacks; later
    // openings find the view loaded and pass straight on.
    loadViewIfNeeded();
    // A new opening starts at the top of its day, not where the last one was left.
    if (auto table = tableView()) table->setContentOffset({0, 0});
    displaySetup();
    // Set after displaySetup, which has already asked for the day, so that the viewWillAppear that
    // follows does not ask for it again.
    setUpForOpening_ = true;
}

void RadioGuideTableViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto table = tableView()) {
        table->registerNib("RadioGuideEPGTableViewCell", kCellIdentifier);
        // The controller owns its view and with it the table, so callbacks holding the controller
        // strongly would keep both alive for ever.
        std::weak_ptr<ui::ViewController> weak = sharedFromThis();
        auto self = [weak] { return std::static_pointer_cast<RadioGuideTableViewController>(weak.lock()); };
        table->number_of_sections = [](ui::TableView&) { return 1L; };
        table->number_of_rows_in_section = [self](ui::TableView&, long) {
            auto guide = self();
            // When the controller is gone the callbacks fall back to no rows, no cell and the
            // plain height.
            return guide ? guide->numberOfRows() : 0L;
        };
        table->cell_for_row = [self](ui::TableView& t, ui::IndexPath ip) -> std::shared_ptr<ui::TableViewCell> {
            auto guide = self();
            return guide ? guide->cellForRow(t, ip) : nullptr;
        };
        table->height_for_row = [self](ui::TableView&, ui::IndexPath ip) {
            auto guide = self();
            return guide ? guide->heightForRow(ip) : kRowHeight;
        };
        table->height_for_header_in_section = [](ui::TableView&, long) { return 0.0; };
        table->height_for_footer_in_section = [](ui::TableView&, long) { return kFooterHeight; };
        table->view_for_footer_in_section = [](ui::TableView&, long) {
            auto blank = std::make_shared<ui::View>();
            blank->setFrame(gfx::Rect(0, 0, 200, 1));
            return blank;
        };
        table->did_select_row = [self](ui::TableView& t, ui::IndexPath ip) {
            if (auto guide = self()) guide->didSelectRow(t, ip);
        };
        table->on_accessibilityScroll = [self](int direction) {
            auto guide = self();
            return guide && guide->accessibilityScroll(direction);
        };
    }
    // No row is known until a day has been loaded, and no repeat of the morning show has been
    // started.
    currentProgramIndex_ = kNoRow;
    playingCellIndex_ = kNoRow;
    playingRepeat_ = 0;
    CommonTracker::shared()->trackScreen(TrackerActions::RADIO_GUIDE());
}

void RadioGuideTableViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    setNeedsStatusBarAppearanceUpdate();
    // The opening has set the screen up and asked for its day; coming back
    // from a series page sets it up again. The refreshes start once the
    // guide stands on the navigation stack.
    if (setUpForOpening_) {
        setUpForOpening_ = false;
        // During the opening, update() returned early if the guide was not yet on a navigation
        // stack. This call then starts the refreshes; a timer already running is left to go on.
        if (!updateTimer_) update();
    } else {
        displaySetup();
    }
    // The times belonged to the row whose series page was open; once the guide is in front again
    // they no longer apply.
    openCellStartTime_.reset();
    openCellEndTime_.reset();
}

void RadioGuideTableViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Off the navigation stack by any road: the refreshes stop.
    if (!navigationController() && updateTimer_) {
        // A guide merely covered by a pushed page still has its navigation controller, so its
        // refreshes go on underneath.
        updateTimer_->invalidate();
        updateTimer_.reset();
    }
}

// Runs at each opening and at each return from a pushed page, so each step has to bear repeating:
// the cast button is replaced, the observer registered once and the day fetched anew.
void RadioGuideTableViewController::displaySetup() {
    auto table = tableView();
    if (table) table->setBackgroundColor(kTableBackground);
    if (auto panel = noSegmentsMessage()) panel->setBackgroundColor(kGroupBackground);

    if (auto button = backButton()) button->setAccessibilityLabel(localized("radioguide.backbutton.accessibility"));
    if (auto button = openCalendarButton())
        button->setAccessibilityLabel(localized("radioguide.opencalendar.accessibility"));

    if (table) {
        auto footer = std::make_shared<ui::View>();
        footer->setFrame(gfx::Rect(0, 0, 320, kFooterHeight));
        table->setTableFooterView(footer);
        table->setSectionIndexColor(kWhite);
        table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    }
    setEdgesForExtendedLayout(ui::RectEdge::None);
    setAutomaticallyAdjustsScrollViewInsets(false);

    // One cast button on the top bar, beside the calendar icon.
    if (auto bar = topBarView()) {
        // The button of the previous set-up is taken off first, or each return to the guide would
        // add another to the bar.
        if (castButton_) castButton_->removeFromSuperview();
        auto button = RootViewController::shared()->getCastButtonBase();
        castButton_ = button;
        if (button) {
            RootViewController::shared()->setCastButton(button, kBlack, {90, 0});
            // Placed after setCastButton, because only the height is adjusted here: x is kept and
            // y goes one point below the centre of the calendar icon.
            if (auto icon = calendarIcon()) button->setCenter({button->center().x, icon->center().y + 1});
            bar->addSubview(button);
        }
    }

    if (auto logo = logoImg()) {
        // The guide is shared between channels, so without a channel the logo is cleared instead
        // of keeping the last one.
        logo->setImage(channel_ ? YoxLogos::darkLogoForChannelId(channel_->channelId().value_or("")) : nullptr);
        if (RuntimeSettings::isKalo()) logo->setContentMode(ui::ContentMode::ScaleAspectFit);
    }

    // One registration for the life of the controller.
    if (!playPauseObserver_.isActive()) {
        // The observer lives as long as the controller and holds it weakly, so the registration
        // does not keep the guide alive.
        std::weak_ptr<ui::ViewController> weak = sharedFromThis();
        playPauseObserver_ = PlayerContainer::shared()->addPlayPauseObserver([weak](const base::Notification& n) {
            if (auto self = std::static_pointer_cast<RadioGuideTableViewController>(weak.lock()))
                self->updatedPlayPause(n);
        });
    }
    // The refreshes begin at their quick pace again. This comes before fetchData, whose call of
    // update() uses the delay to arm the timer.
    updateDelay_ = 1.0f;
    if (channel_) fetchData();
}

// ---- A day of the guide

void RadioGuideTableViewController::fetchData() {
    // Puts the screen into its waiting state for displayDate_ and asks for the rows. The table
    // becomes invisible and the message panel hidden, so what stays until the answer is the
    // loader; the answer then brings back one or the other.
    setDateLabels();
    // The step buttons follow the day shown, whatever its answer.
    updateButtons();
    if (auto table = tableView()) table->setAlpha(0);
    if (auto panel = noSegmentsMessage()) panel->setHidden(true);
    // Removed before a new one is added, so that stepping quickly through several days does not
    // pile up loaders.
    LoaderEnabled::removeLoader(*view());
    const gfx::Rect screen = ui::Screen::main()->bounds();
    LoaderEnabled::addLoaderAtX(*view(), float(screen.width() / 2), float(screen.height() / 2));

    // Raised for each request, so a request can tell whether a newer one has followed it.
    const std::uint64_t generation = ++fetchGeneration_;
    const std::string channelId = channel_ ? channel_->channelId().value_or("") : "";
    const base::Date day = displayDate_;
    std::weak_ptr<ui::ViewController> weak = sharedFromThis();
    // Gives the controller only to the answer still wanted. Two quick steps make requests 5 and 6;
    // when the answer to 5 arrives the counter stands at 6, so it gets null and is dropped. Day
    // and channel are compared too, since either can change before the next request raises the
    // counter.
    auto current = [weak, generation, channelId, day]() -> std::shared_ptr<RadioGuideTableViewController> {
        auto self = std::static_pointer_cast<RadioGuideTableViewController>(weak.lock());
        if (!self || self->fetchGeneration_ != generation || self->displayDate_ != day) return nullptr;
        if (!self->channel_ || self->channel_->channelId().value_or("") != channelId) return nullptr;
        return self;
    };
    EpgForChannelDayAPIService::fetchEpgForChannel(
        channelId, day,
        [current](const Records<EpgDO>& guides) {
            auto self = current();
            if (!self) return;
            LoaderEnabled::dismissLoader(*self->view());
            // The rows are stored before the test for emptiness, which reads the list just
            // replaced.
            self->epgLoaded(guides);
            if (auto panel = self->noSegmentsMessage()) panel->setHidden(true);
            if (self->epgList_.empty()) {
                self->displayFallbackMessage();
                return;
            }
            if (auto table = self->tableView()) {
                // The fade holds the table weakly and starts after 0.2 s, by which time epgLoaded
                // has already reloaded the rows.
                std::weak_ptr<ui::TableView> weakTable = table;
                ui::View::animate(0.3, 0.2, ui::AnimationOptions::CurveEaseIn, [weakTable] {
                    if (auto t = weakTable.lock()) t->setAlpha(1.0);
                });
                table->setBackgroundColor(gfx::Color(0.1, 0.1, 0.1, 1.0));
            }
            // Comes last because scrolling needs the new rows in the table and the indices found
            // for them.
            self->initialScroll();
        },
        [current](const base::ErrorPtr&) {
            auto self = current();
            if (!self) return;
            // The table stays at alpha 0 after a failure, so the message stands alone even though
            // the rows of the earlier day are still in the list.
            LoaderEnabled::dismissLoader(*self->view());
            self->displayFallbackMessage();
        },
        nullptr);
    // Runs without waiting for the answer, and replaces the timer so that a fetch never leaves two
    // refresh chains side by side.
    update();
}

// Builds one row. The parent flag decides first and the entry's own type is read only without it,
// so an entry inside a compound counts as a child even if it calls itself "compound".
EpgData RadioGuideTableViewController::createDataFrom(const std::shared_ptr<EpgEntryDO>& entry,
                                                      const std::shared_ptr<EpgEntryDO>& parent,
                                                      bool hasParentCompound, bool isLastCompoundChild) {
    EpgData data;
    data.entry = entry;
    data.parent = parent;
    if (hasParentCompound)
        data.type = isLastCompoundChild ? EpgData::LastCompoundChild : EpgData::CompoundChild;
    else
        data.type = entry->type().value_or("") == "compound" ? EpgData::Compound : EpgData::Plain;
    return data;
}

// Turns the first guide of the answer into a flat list: entries A, B with children b1 and b2, and
// C become A, B, b1, b2, C, where b2 is marked as the last child. Row numbers throughout this
// class are places in this flat list.
void RadioGuideTableViewController::epgLoaded(const std::vector<std::shared_ptr<EpgDO>>& guides) {
    std::vector<EpgData> rows;
    if (!guides.empty() && guides.front()) {
        for (const auto& entry : guides.front()->entries()) {
            if (!entry) continue;
            rows.push_back(createDataFrom(entry, nullptr, false, false));
            // The children are kept in a local so that back() below refers to the same list the
            // loop walks.
            const auto children = entry->epgEntries();
            for (const auto& child : children) {
                if (!child) continue;
                rows.push_back(createDataFrom(child, entry, true, child == children.back()));
            }
        }
    }
    epgList_ = std::move(rows);
    // An empty day leaves the two row indices untouched, which is why targetRow tests the list as
    // well.
    if (epgList_.empty()) return;
    // Both searches come before the reload, since heights and decoration read the indices.
    findHighestCurrentShowID();
    findHighestPlayingShowID();
    reloadTable();
    updateButtons();
}

void RadioGuideTableViewController::displayFallbackMessage() {
    const std::string title = capitalisedFirst(channel_ ? channel_->title().value_or("") : "");
    // The channel's title opens the sentence, hence its capital; the rest is the text
    // setDateLabels chose for a past or a coming day, so that method has to run first, as it does
    // in fetchData.
    if (auto label = noSegmentSubtitle()) label->setText(filled("%@ %@", {title, baseSegmentSubtitle_}));
    if (auto panel = noSegmentsMessage()) panel->setHidden(false);
}

bool RadioGuideTableViewController::isToday() const { return YoxDateFormatter::isDate(displayDate_, 0); }

void RadioGuideTableViewController::setDateLabels() {
    // The three labels name the day shown and the days one step away, the same step the buttons
    // take through stepDay.
    const std::string current = YoxDateFormatter::dayOrDateShortString(displayDate_);
    const std::string next = YoxDateFormatter::dayOrDateShortString(displayDate_.addingTimeInterval(kDay));
    const std::string previous = YoxDateFormatter::dayOrDateShortString(displayDate_.addingTimeInterval(-kDay));
    if (auto label = currentLabel()) label->setText(current);
    if (auto label = nextLabel()) label->setText(next);
    if (auto label = previousLabel()) label->setText(previous);

    const std::string yesterday = localized("dateformatter.yesterday");
    const std::string tomorrow = localized("dateformatter.tomorrow");
    // A day already named "yesterday" or "tomorrow" is read as that word alone; another date is
    // put into a sentence that says what the button leads to.
    const auto isNeighbour = [&](const std::string& text) { return text == yesterday || text == tomorrow; };
    if (auto button = nextButton())
        button->setAccessibilityLabel(
            isNeighbour(next) ? next : filled(localized("radioguide.nextbutton.radioguide.accessibility"), {next}));
    if (auto button = previousButton())
        button->setAccessibilityLabel(isNeighbour(previous) ? previous : filled("Radio guide for %@", {previous}));

    // Today needs its own test: displayDate_ was taken when the guide opened, so moments later it
    // lies before now and would otherwise count as past.
    const bool past = displayDate_ < base::Date::now() && !isToday();
    baseSegmentSubtitle_ = localized(past ? "radioguide.nobroadcastthisday.past" : "radioguide.nobroadcastthisday.future");
    if (auto label = noSegmentTitle()) label->setText(localized("radioguide.nobroadcastthisday.past"));
}

// Sets the limits for stepping. stepDay itself does not test the range, so the disabled buttons
// are what stops the listener at either end.
void RadioGuideTableViewController::updateButtons() {
    const base::Date now = base::Date::now();
    // Both comparisons are strict, so a button goes off as soon as the day shown reaches its
    // limit. The limits move with the clock, which is why they are worked out anew at each call.
    const bool previousEnabled = now.addingTimeInterval(kEarliestOffset) < displayDate_;
    const bool nextEnabled = displayDate_ < now.addingTimeInterval(kLatestOffset);
    if (auto button = previousButton()) button->setEnabled(previousEnabled);
    if (auto button = nextButton()) button->setEnabled(nextEnabled);
    // A day label is its button's title: dimmed and inactive with it.
    if (auto label = previousLabel()) {
        label->setAlpha(previousEnabled ? 1.0 : 0.5);
        label->setEnabled(previousEnabled);
    }
    if (auto label = nextLabel()) {
        label->setAlpha(nextEnabled ? 1.0 : 0.5);
        label->setEnabled(nextEnabled);
    }
}

// Shared by both step buttons; the sign of the seconds gives the direction. The day is changed
// before tracking and fetching, since both read it.
void RadioGuideTableViewController::stepDay(double seconds) {
    scrollRequired_ = true;
    displayDate_ = displayDate_.addingTimeInterval(seconds);
    // The table goes back to its top before the new day arrives. The movement is animated only
    // when the new day is at least two days from now.
    if (auto table = tableView())
        table->scrollRectToVisible(gfx::Rect(0, 0, 10, 10),
                                   std::fabs(displayDate_.timeIntervalSinceNow()) >= 2 * kDay);
    // The event carries the distance from today in days, not the length of the step.
    CommonTracker::shared()->trackEventWithCategory(
        TrackerCategories::RADIO_GUIDE(), TrackerActions::TAB_CLICK(), getChannelID(),
        YoxDateFormatter::daysBetweenDate(base::Date::now(), displayDate_));
    fetchData();
}

void RadioGuideTableViewController::goBackOneDay(ui::Control&) { stepDay(-kDay); }
void RadioGuideTableViewController::goForwardOneDay(ui::Control&) { stepDay(kDay); }

void RadioGuideTableViewController::openCalendar(ui::Control&) {
    auto self = std::static_pointer_cast<RadioGuideTableViewController>(sharedFromThis());
    std::shared_ptr<ui::ViewController> picker;
    // With VoiceOver on, a separate picker is opened that is not given the day shown; the calendar
    // starts from it. Both get this controller as their delegate.
    if (ui::Accessibility::isVoiceOverRunning()) {
        auto wheel = ui::ViewController::make<DatePickerAccessibilityModeVC>();
        wheel->setDelegate(self);
        picker = wheel;
    } else {
        auto calendar = DatePickerViewController::initWithDate(displayDate_);
        calendar->setDelegate(self);
        picker = calendar;
    }
    picker->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    RootViewController::shared()->presentViewController(picker, true);
}

void RadioGuideTableViewController::userSelectedDate(base::Date date) {
    // Takes the same road as stepDay, but the day is set outright instead of moved, and the event
    // is a calendar choice.
    scrollRequired_ = true;
    displayDate_ = date;
    CommonTracker::shared()->trackEventWithCategory(
        TrackerCategories::RADIO_GUIDE(), TrackerActions::CALENDAR_SELECT(), getChannelID(),
        YoxDateFormatter::daysBetweenDate(base::Date::now(), displayDate_));
    fetchData();
}

// ---- The refresh cycle

void RadioGuideTableViewController::update() {
    // fetchData and viewWillAppear call this as well as the timer, so a pending wait is ended
    // first; otherwise each call would start a further chain.
    if (updateTimer_) {
        updateTimer_->invalidate();
        updateTimer_.reset();
    }
    // Off the navigation stack the method returns before arming a timer, which ends the chain.
    if (!navigationController()) return;
    // Today's rows move on with the clock, so both indices are found again at each refresh. On
    // other days the row on air is looked for only while none is known.
    if (isToday()) {
        findHighestCurrentShowID();
        findHighestPlayingShowID();
    }
    if (currentProgramIndex_ == kNoRow) findHighestCurrentShowID();
    reloadTable();
    std::weak_ptr<ui::ViewController> weak = sharedFromThis();
    // The wait is used first and doubled afterwards: from 1 s the refreshes follow after 1, 2, 4 s
    // and so on, up to kMaxUpdateDelay.
    updateTimer_ = base::Timer::singleShot(double(updateDelay_), weak, [weak] {
        if (auto self = std::static_pointer_cast<RadioGuideTableViewController>(weak.lock())) self->update();
    });
    updateDelay_ = std::min(updateDelay_ * 2.0f, kMaxUpdateDelay);
}

void RadioGuideTableViewController::updatedPlayPause(const base::Notification&) {
    // A timer already running keeps its time; the short wait applies from the next one armed. The
    // reload at once is what makes the icon follow the player without waiting for it.
    updateDelay_ = 1.0f;
    reloadTable();
}

void RadioGuideTableViewController::reloadTable() {
    if (auto table = tableView()) table->reloadData();
}

// ---- The rows on air and playing

void RadioGuideTableViewController::findHighestCurrentShowID() {
    // Cleared first, so a programme that is no longer found leaves no row on air.
    currentProgramIndex_ = kNoRow;
    const base::Date now = base::Date::now();
    for (std::size_t i = 0; i < epgList_.size(); ++i) {
        const auto& entry = *epgList_[i].entry;
        auto planned = plannedStart(entry);
        // A later match overwrites an earlier one, so the last part already begun wins. With parts
        // of the programme planned at 08:00 and 10:00, 09:00 gives the first and 10:30 the second.
        // The entry's id must be present, because sameText would let two missing ids match.
        if (sameText(entry.programId(), programId_) && entry.programId() && planned && *planned < now)
            currentProgramIndex_ = std::int32_t(i);
    }
}

void RadioGuideTableViewController::findHighestPlayingShowID() {
    std::int32_t result = kNoRow;
    const auto& container = PlayerContainer::shared();
    if (channel_ && container->isPlayingChannelId(channel_->channelId()) && !epgList_.empty()) {
        // The moment being heard is now less the distance behind live: at 12:00 and 1800 s behind
        // it is 11:30. Of rows planned at 11:00 and 11:45 the first is then the one playing.
        const base::Date playing = base::Date::now().addingTimeInterval(-double(float(container->intervalBehindLive())));
        for (std::size_t i = 0; i < epgList_.size(); ++i) {
            auto planned = plannedStart(*epgList_[i].entry);
            // The last row in list order that has begun wins, so under a compound it is the child,
            // not the heading, that counts as playing once it has begun.
            if (planned && *planned < playing) result = std::int32_t(i);
        }
    }
    playingCellIndex_ = result;
    // When the channel itself is not playing, the sound may still come from one of these
    // programmes on demand, which is found by its id.
    if (playingCellIndex_ == kNoRow) detectIfEntryIsPlaying();
}

void RadioGuideTableViewController::detectIfEntryIsPlaying() {
    playingCellIndex_ = kNoRow;
    const auto& container = PlayerContainer::shared();
    // The list's size stands for "not found", as no row has that number.
    std::size_t first = epgList_.size();
    for (std::size_t i = 0; i < epgList_.size(); ++i) {
        const auto id = epgList_[i].entry->programId();
        if (id && !id->empty() && container->isPlayingProgramId(id)) {
            first = i;
            break;
        }
    }
    if (first == epgList_.size()) return;
    const auto programId = epgList_[first].entry->programId();
    const double position = PlayerInterface::shared()->progressFromZeroInSeconds();
    float sum = 0;
    // The player counts from the programme's start, while the guide may split it into several
    // rows, so their durations are added up until they pass the position. With two rows of 1800 s
    // and a position of 2000, the first sum of 1800 is too small and the second of 3600 fits: the
    // second row plays. A position beyond the total leaves no row.
    for (std::size_t i = first; i < epgList_.size(); ++i) {
        const auto& entry = *epgList_[i].entry;
        if (!sameText(entry.programId(), programId)) continue;
        sum += ISO8601DurationHelper::parseISO8601Duration(entry.duration());
        if (double(sum) > position) {
            // After a start from the morning show's repeat, the sound comes from an earlier part,
            // so one row is added to point back at the row that was tapped.
            playingCellIndex_ = std::int32_t(i) + playingRepeat_;
            return;
        }
    }
}

float RadioGuideTableViewController::sumOfDurationFor(const std::optional<std::string>& programId,
                                                      std::int32_t row) const {
    float sum = 0;
    // The row itself is not counted, and a row below 1 gives 0. Where rows 2, 3 and 5 belong to
    // the programme and last 600 s each, row 5 gets 1200: the place in the programme at which that
    // part begins.
    const std::size_t end = row < 1 ? 0 : std::min(std::size_t(row), epgList_.size());
    for (std::size_t i = 0; i < end; ++i)
        if (sameText(epgList_[i].entry->programId(), programId))
            sum += ISO8601DurationHelper::parseISO8601Duration(epgList_[i].entry->duration());
    return sum;
}

std::optional<std::string> RadioGuideTableViewController::getChannelID() const {
    return channel_ ? channel_->channelId() : std::nullopt;
}

void RadioGuideTableViewController::updateCurrentProgramId(const std::optional<std::string>& programId) {
    // Presence is compared as well, because sameText does not tell a missing id from an empty one.
    if (sameText(programId, programId_) && programId.has_value() == programId_.has_value()) return;
    programId_ = programId;
    // Both rows are found anew before scrolling, since the target is taken from them.
    findHighestCurrentShowID();
    findHighestPlayingShowID();
    scrollToTargetShow();
}

// ---- Table

std::shared_ptr<ui::TableViewCell> RadioGuideTableViewController::cellForRow(ui::TableView& table,
                                                                            ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell<RadioGuideEPGTableViewCell>(kCellIdentifier, indexPath);
    // An index outside the list leaves the cell undecorated instead of reading past the rows.
    if (cell && indexPath.row >= 0 && std::size_t(indexPath.row) < epgList_.size())
        decorateCell(*cell, epgList_[std::size_t(indexPath.row)], indexPath);
    return cell;
}

double RadioGuideTableViewController::heightForRow(ui::IndexPath indexPath) const {
    // The height follows currentProgramIndex_, so a change of the row on air shows only after the
    // table is reloaded.
    return indexPath.row == currentProgramIndex_ ? kOnAirRowHeight : kRowHeight;
}

bool RadioGuideTableViewController::cellHasNoProgramLink(const EpgEntryDO& entry) {
    auto link = entry.programLink();
    // A missing link and a link without a programme mean the same: the row has no page to open.
    return !link || link->program().value_or("").empty();
}

void RadioGuideTableViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= epgList_.size()) return;
    const std::size_t row = std::size_t(indexPath.row);
    const auto& entry = epgList_[row].entry;
    // A page needs both a series and a programme link; other rows just lose their selection.
    if (entry->seriesId().value_or("").empty() || cellHasNoProgramLink(*entry)) {
        table.deselectRowAtIndexPath(indexPath, true);
        return;
    }
    // The row's span and its place in the programme are stored before the page is pushed and stay
    // until the guide next appears.
    openCellStartTime_ = actualOrPlannedStart(*entry);
    // The end is the next row's start; the last row's is a day after the
    // first row's start. A row not yet begun has no actual start: its
    // planned start stands in.
    if (row + 1 < epgList_.size()) {
        openCellEndTime_ = actualOrPlannedStart(*epgList_[row + 1].entry);
    } else {
        // For a day whose first row starts at 06:00 the last row ends at 06:00 the day after;
        // without a readable first start the end stays unknown.
        auto first = actualOrPlannedStart(*epgList_.front().entry);
        openCellEndTime_ = first ? std::optional<base::Date>(first->addingTimeInterval(kDay)) : std::nullopt;
    }
    openCellPreviousDuration_ = sumOfDurationFor(entry->programId(), std::int32_t(row));
    auto page = SeriesPageViewController::initWithSeriesId(entry->seriesId().value_or(""), entry->programId(),
                                                           std::nullopt);
    if (const auto& navigation = RootViewController::shared()->navigationController())
        navigation->pushViewController(page, true);
    // Coming back fetches the day again; with this flag off, the answer does not scroll the
    // listener away from the row just left.
    scrollRequired_ = false;
    table.deselectRowAtIndexPath(indexPath, false);
}

void RadioGuideTableViewController::toggleAccessibility(bool hidden) {
    if (auto table = tableView()) {
        table->setAccessibilityElementsHidden(hidden);
        // The reload puts the rows back through decorateCell after the whole table was hidden from
        // or returned to VoiceOver.
        table->reloadData();
    }
}

void RadioGuideTableViewController::runOnClose() {
    // Once per opening, whichever road leaves first.
    auto onClose = std::move(onClose_);
    // A moved-from std::function has no promised state, so it is emptied outright, and before the
    // call: a handler that closes the guide again finds nothing left to run.
    onClose_ = nullptr;
    if (onClose) onClose();
}

void RadioGuideTableViewController::didMoveToParentViewController(ui::ViewController* parent) {
    ui::ViewController::didMoveToParentViewController(parent);
    // Popped by the back gesture, replaced by the side menu or closed: the
    // opener hears of it every time.
    if (!parent) runOnClose();
}

void RadioGuideTableViewController::close(ui::Control&) {
    // Run before the pop, so the opener hears of it without waiting for the animation. When
    // didMoveToParentViewController follows, the handler is already used up.
    runOnClose();
    if (const auto& navigation = RootViewController::shared()->navigationController())
        navigation->popViewControllerAnimated(true);
}

// ---- Rows

namespace {

bool equalIds(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Unlike sameText, two missing or two empty ids are not equal here, so an entry without an id
    // never passes for the programme on air.
    return a && b && !a->empty() && *a == *b;
}

}  // namespace

// Draws one row in layers: a starting state that every entry gets, then day, kind, on-air look and
// rights, each overriding what came before. The order of the blocks therefore matters. It ends by
// choosing the icon and attaching the tap handler, which rows with a hidden button do not reach in
// the usual way.
void RadioGuideTableViewController::decorateCell(RadioGuideEPGTableViewCell& cell, const EpgData& data,
                                                 ui::IndexPath indexPath) {
    if (!data.entry) return;
    const EpgEntryDO& entry = *data.entry;
    std::int32_t row = kNoRow;
    // The row number comes from the entry object, not from the index path, so it agrees with the
    // two indices that are also places in epgList_.
    for (std::size_t i = 0; i < epgList_.size(); ++i)
        if (epgList_[i].entry == data.entry) {
            row = std::int32_t(i);
            break;
        }
    const std::int32_t onAirRow = currentProgramIndex_;
    const std::int32_t playingRow = playingCellIndex_;
    const base::Date now = base::Date::now();
    const auto planned = plannedStart(entry);
    const auto actual = actualStart(entry);
    // Seconds since the planned start, held at 0 for a row still to come or without a date.
    // Compared below with the window, the span of live sound the buffer can reach back over.
    const float elapsed = planned ? std::max(0.0f, float(now.timeIntervalSince(*planned))) : 0.0f;
    const float window = RuntimeSettings::availableBufferSize();
    // Without usage rights on the entry the three flags are false: not available on demand, but
    // not blocked or announced for later either.
    const auto usage = entry.onDemandUsageRights();
    const bool rights = usage && usage->hasRightsNow().value_or(false);
    const bool geoBlocked = usage && usage->isGeoBlocked().value_or(false);
    const bool availableLater = usage && usage->availableFrom() && usage->availableFromNSDate() > now;
    const bool futureDay = displayDate_ > now;
    const bool laterRow = onAirRow < row;
    const bool sameProgramme = equalIds(entry.programId(), programId_);

    auto playButton = cell.playButton();
    auto iconPlay = cell.iconPlay();
    auto arcView = cell.arcView();
    auto timeStamp = cell.timeStamp();
    auto title = cell.title();
    auto black = cell.accessoryViewBlack();
    auto white = cell.accessoryViewWhite();
    const auto show = [](const auto& v, bool shown) {
        if (v) v->setHidden(!shown);
    };
    // Remembers that a state below gave the row a listening arc, as the early exit near the end
    // asks for it.
    bool historyArc = false;
    const auto giveHistoryArc = [&] {
        historyArc = true;
        if (arcView)
            arcView->setImage(ArcImageFactory::blackArcWithColor(gfx::Color(0, 0, 0, 0.8),
                                                                 HistoryManager::percentPlayedForProgramId(entry.programId())));
    };
    // Takes away the play controls and wraps the time's spoken text into the "unavailable"
    // sentence. It reads the label already set, so it has to follow the reset of that label below.
    const auto unplayable = [&] {
        if (playButton) {
            playButton->setHidden(true);
            playButton->setAccessibilityElementsHidden(true);
        }
        show(iconPlay, false);
        show(arcView, false);
        if (timeStamp)
            timeStamp->setAccessibilityLabel(
                filled(localized("radioguide.unavailable"), {timeStamp->accessibilityLabel().value_or("")}));
    };
    // Goes further than unplayable: the time is faded too. The fading lasts because the hidden
    // button makes the method return before the alphas are set to 1.0.
    const auto dimmed = [&] {
        unplayable();
        if (playButton) playButton->setEnabled(false);
        if (timeStamp) timeStamp->setAlpha(0.6);
    };

    // The row on air.
    currentProgram_ = sameProgramme && row == onAirRow;

    // What every row starts from.
    if (auto label = cell.programIDLabel()) label->setText(entry.programId().value_or(""));
    if (title) {
        const std::string text = entry.title().value_or("");
        title->setText(text);
        title->setAccessibilityLabel(YoxAppearanceHelper::expandAcronyms(text));
        title->setNumberOfLines(2);
        gfx::Rect frame = title->frame();
        // The huge height leaves width and the limit of two lines to decide the size. For a text
        // 40 high the frame becomes 43, and its top lies at half of kRowHeight less 46.
        frame.size.height = title->sizeThatFits({frame.width(), 1e6}).height + 3;
        frame.origin.y = (kRowHeight - frame.height() - 3) * 0.5;
        title->setFrame(frame);
        title->setHidden(false);
    }
    show(cell.sectionTitle(), false);
    // The time reads as its own text until a state below names it otherwise;
    // a reused cell must not keep the last row's time or stack its words.
    if (timeStamp) timeStamp->setAccessibilityLabel(std::nullopt);
    if (playButton) {
        playButton->setAccessibilityElementsHidden(false);
        playButton->setAccessibilityIdentifier("");
    }
    // The play controls and the time start visible, picture and shade hidden; a reused cell may
    // come from any other state.
    show(playButton, true);
    show(iconPlay, true);
    show(arcView, true);
    show(timeStamp, true);
    show(cell.backgroundImage(), false);
    show(cell.alphaView(), false);

    // A coming day has nothing live. An entry with rights keeps its controls and gets the
    // listening arc; the others lose their controls, and the black mark stays unless the entry is
    // geo-blocked.
    if (futureDay) {
        if (rights && !sameProgramme) {
            giveHistoryArc();
        } else {
            unplayable();
            show(black, !geoBlocked);
            show(white, false);
        }
    }

    // A compound is a heading over its children: its title goes into the section label and the
    // controls are hidden. It returns here, so no icon is chosen and no handler attached.
    if (data.type == EpgData::Compound) {
        show(timeStamp, false);
        show(title, false);
        if (auto heading = cell.sectionTitle()) {
            heading->setText(base::TextCase::uppercased(entry.title().value_or("")));
            heading->setHidden(false);
        }
        show(black, false);
        show(white, false);
        show(playButton, false);
        show(iconPlay, false);
        show(arcView, false);
        if (auto container = cell.containerView()) container->setBackgroundColor(kGroupBackground);
        show(cell.hatchingLines(), laterRow && !futureDay);
        show(cell.separator(), false);
        return;
    }

    // What is shown is the real start where there is one, while elapsed above is measured from the
    // planned start.
    const auto start = actual ? actual : planned;
    const std::string timeText = start ? YoxDateFormatter::timeStringHHMM(*start) : "";
    if (timeStamp) timeStamp->setText(timeText);

    // currentProgram_ is a field written anew for each cell decorated, so it is good for this pass
    // only and says nothing about the row once another has been drawn.
    if (currentProgram_) {
        if (auto image = cell.backgroundImage()) {
            image->setHidden(false);
            image->setBackgroundColor(gfx::Color(0.33, 0.33, 0.33, 1));
            auto illustration = entry.image();
            auto web = illustration ? illustration->defaultSizedImage() : nullptr;
            // The dark grey set above shows until the picture has loaded, and remains when the
            // entry has none.
            if (web && web->imageUrl()) AsyncLoading::setImageWithURL(image, *web->imageUrl(), nullptr);
        }
        show(cell.alphaView(), true);
        if (title) {
            title->setTextColor(kWhite);
            title->setAlpha(1.0);
            // On the taller row, the centring worked out for kRowHeight no longer fits, so the
            // title is lined up with the play icon.
            if (iconPlay) title->setCenter({title->center().x, iconPlay->center().y});
        }
        if (timeStamp) {
            timeStamp->setTextColor(kWhite);
            timeStamp->setAlpha(1.0);
        }
        show(black, false);
        show(white, !geoBlocked);
        if (arcView) {
            // The row on air starts with an empty arc and keeps it: the listening arc at the end
            // is given to other rows.
            arcView->setImage(ArcImageFactory::arcWithProgress(0));
            arcView->setHidden(false);
        }
        if (playButton) playButton->setEnabled(true);
    }

    // Children take the background of their heading and lose the separator, so that the group
    // reads as one block.
    if (data.type == EpgData::CompoundChild || data.type == EpgData::LastCompoundChild) {
        if (auto container = cell.containerView()) container->setBackgroundColor(kGroupBackground);
        show(cell.separator(), false);
    }

    // Three cases: a row begun, or any row of a coming day, is announced by its time; a later row
    // with on-demand rights gets the listening arc; a later row without them is dimmed and
    // hatched.
    if (futureDay || !laterRow) {
        if (timeStamp)
            timeStamp->setAccessibilityLabel(
                filled(localized("radioguide.timestamp.openprogramguide.accessibility"), {timeText}));
    } else if (rights && !sameProgramme) {
        giveHistoryArc();
    } else {
        dimmed();
        show(cell.hatchingLines(), true);
        // The mark promises a page to open, so it is shown only where the entry belongs to a
        // series.
        show(black, !entry.seriesId().value_or("").empty());
        show(white, false);
    }

    // Earlier rows: in the live buffer, on demand, or not to be played.
    bool inWindow = false;
    if (!futureDay && onAirRow > row) {
        // The first branch that fits decides, so the live window goes before on-demand rights and
        // these before the blocked and later states. With a window of 7200 s, a row begun 3600 s
        // ago is played from the buffer whatever its rights; begun 9000 s ago, it depends on them.
        if (sameProgramme && elapsed < window) {
            if (geoBlocked) show(black, false);
        } else if (elapsed < window) {
            // Carried along in the action: it is what makes playTapped choose the live stream for
            // this row.
            inWindow = true;
            // The controls are shown again here in case an earlier block hid them.
            if (playButton) {
                playButton->setEnabled(true);
                playButton->setHidden(false);
                playButton->setAccessibilityElementsHidden(false);
            }
            show(iconPlay, true);
            show(arcView, true);
            if (geoBlocked) show(black, false);
        } else if (rights) {
            // Played on demand.
        } else if (geoBlocked && actual && *actual < now) {
            dimmed();
            show(black, !entry.programId().value_or("").empty());
            show(white, false);
        } else if (availableLater) {
            dimmed();
            show(black, true);
            show(white, false);
        } else if (elapsed > window) {
            dimmed();
            show(black, true);
            show(white, false);
            if (actual && *actual > now && entry.seriesId().value_or("").find(kSeriesIdFragment) != std::string::npos)
                show(black, false);
        }
    }

    // Tested after all the states that may have shown a mark, so it overrules them: didSelectRow
    // opens nothing for such a row.
    if (cellHasNoProgramLink(entry)) {
        show(black, false);
        show(white, false);
    }

    // The handler gets a copy of what was worked out here, so a tap acts on the row as it was
    // drawn, with the elapsed time of that moment.
    PlayAction action;
    action.entry = data.entry;
    action.indexPath = indexPath;
    action.row = row;
    action.elapsed = elapsed;
    action.inWindow = inWindow;
    // The cell holds its button and the button holds the handler, so a strong reference back to
    // the cell would keep it alive for ever.
    std::weak_ptr<RadioGuideEPGTableViewCell> weakCell =
        std::static_pointer_cast<RadioGuideEPGTableViewCell>(cell.shared_from_this());
    std::weak_ptr<ui::ViewController> weakGuide = sharedFromThis();
    const auto attach = [&] {
        if (!playButton) return;
        playButton->addTarget(this, [weakGuide, weakCell, action](ui::Control&) {
            if (auto guide = std::static_pointer_cast<RadioGuideTableViewController>(weakGuide.lock()))
                guide->playTapped(action, weakCell);
        }, ui::ControlEvent::TouchUpInside);
    };

    // Rows without a visible button end here and keep their fading; the lines further down would
    // set the time and the title back to full strength.
    if (!playButton || playButton->isHidden()) {
        if (historyArc) attach();
        return;
    }
    if (inWindow && (geoBlocked || availableLater)) {
        show(black, false);
        show(white, false);
    }
    const auto& facade = PlayerInterface::shared();
    // For the row on air the channel has to be the one playing as well; for another row it is
    // enough that it is the playing row. Both ask the player too, so a paused row shows the play
    // icon.
    const bool pauseState =
        currentProgram_
            ? facade->isPlaying() && playingRow == onAirRow && channel_ &&
                  PlayerContainer::shared()->isPlayingChannelId(channel_->channelId())
            : facade->isPlaying() && playingRow == row;
    if (iconPlay) {
        // The row on air has a dark background and takes the light icons, the other rows the dark
        // ones.
        const char* name = currentProgram_ ? (pauseState ? "icon_pause_.png" : "icon_play_.png")
                                           : (pauseState ? "icon_pause_dark.png" : "icon_play_dark_.png");
        iconPlay->setImage(gfx::Image::named(name));
    }
    playButton->setAccessibilityLabel(
        pauseState ? std::string("pause")
                   : filled(localized("radioguide.playbutton.startplayingtimestamp.accessibility"),
                            {YoxAppearanceHelper::expandAcronyms(entry.title().value_or(""))}));
    playButton->setHidden(false);
    // The console and screen tests find the play control of the row on air by this name.
    playButton->setAccessibilityIdentifier(currentProgram_ ? kOnAirPlayIdentifier : "");
    show(iconPlay, true);
    show(arcView, true);
    // A row that can be played is shown at full strength, including the title that rests at 0.6
    // after reuse.
    if (timeStamp) timeStamp->setAlpha(1.0);
    if (title) title->setAlpha(1.0);
    if (!currentProgram_) giveHistoryArc();
    attach();
}

// ---- Playing from the guide

void RadioGuideTableViewController::playTapped(const PlayAction& action,
                                               const std::weak_ptr<RadioGuideEPGTableViewCell>& weakCell) {
    // The cell may be gone or reused by the time of the tap, so the row comes from the action and
    // the cell serves only for the label and the animation. Without a cell the on-air match is
    // false.
    auto cell = weakCell.lock();
    const auto& container = PlayerContainer::shared();
    const auto idLabel = cell ? cell->programIDLabel() : nullptr;
    const bool onAirMatch = idLabel && equalIds(programId_, idLabel->text());
    const std::optional<std::string> channelId = getChannelID();
    // The programme must be playing and this must be its row, since one programme can fill several
    // rows: a tap on another part starts that part.
    if (container->isPlayingProgramId(action.entry->programId()) && playingCellIndex_ == action.row) {
        toggle(action, cell.get());
    } else if (onAirMatch || action.inWindow) {
        // A live row already heard on this channel is paused or resumed; otherwise the live stream
        // starts at the row's beginning.
        if (playingCellIndex_ == action.row && container->isPlayingChannelId(channelId))
            toggle(action, cell.get());
        else
            livePlay(action, cell.get());
    } else {
        onDemandPlay(action, cell.get());
    }
}

void RadioGuideTableViewController::toggle(const PlayAction& action, RadioGuideEPGTableViewCell* cell) {
    // Pausing takes effect at once and needs no cover, ripple or change of the playing row.
    if (PlayerInterface::shared()->isPlaying()) {
        PlayerContainer::shared()->pause();
        reloadTable();
        return;
    }
    pressedButtonWithCell(cell);
    playingCellIndex_ = action.row;
    scrollRequired_ = true;
    base::SystemConsole::log(logLine("1.", action.row));
    RootViewController::shared()->prepareForFullScreenWithChannelId(getChannelID());
    std::weak_ptr<ui::ViewController> weak = sharedFromThis();
    // The cover is prepared before the wait and playback starts after it. The delay of 0.5 s then
    // makes the next refreshes come quickly, after 0.5, 1 and 2 s, while the player settles.
    base::RunLoop::main().after(0.2, weak, [weak] {
        PlayerContainer::shared()->openFullscreenPlayerOnSelection();
        PlayerContainer::shared()->play();
        if (auto self = std::static_pointer_cast<RadioGuideTableViewController>(weak.lock())) self->updateDelay_ = 0.5f;
    });
}

void RadioGuideTableViewController::livePlay(PlayAction action, RadioGuideEPGTableViewCell* cell) {
    // Offsets are seconds relative to the live edge, negative for the past. A row begun 600 s ago
    // gives -600 plus the start margin. A channel without a guide keeps the offset the action came
    // with.
    if (channel_ && channel_->hasEpg().value_or(false)) {
        float offset = 0;
        if (action.inWindow) {
            offset = -action.elapsed;
        } else if (auto start = actualOrPlannedStart(*action.entry)) {
            // Negative for a start in the past; a start still to come would be positive, and the
            // limit below brings it to 0, the live edge.
            offset = float(start->timeIntervalSinceNow());
        }
        // Never past the live edge, even for a programme begun less than
        // the margin ago.
        action.liveOffset = std::min(offset + kLiveStartMargin, 0.0f);
    }
    pressedButtonWithCell(cell);
    playingCellIndex_ = action.row;
    scrollRequired_ = true;
    base::SystemConsole::log(logLine("2.", action.row));
    RootViewController::shared()->prepareForFullScreenWithChannelId(getChannelID());
    std::weak_ptr<ui::ViewController> weak = sharedFromThis();
    // The channel is kept with the start, so opening the guide for another channel within the 0.2
    // s does not change what is played.
    auto channel = channel_;
    const float offset = action.liveOffset;
    base::RunLoop::main().after(0.2, weak, [weak, channel, offset] {
        if (!channel) return;
        PlayerContainer::shared()->playChannel(channel, offset);
        HistoryManager::updateChannelPlayDate(channel->channelId().value_or(""));
        if (auto self = std::static_pointer_cast<RadioGuideTableViewController>(weak.lock())) self->updateDelay_ = 0.5f;
    });
}

void RadioGuideTableViewController::onDemandPlay(const PlayAction& action, RadioGuideEPGTableViewCell* cell) {
    const bool transcoded = action.entry->isTranscoded().value_or(false);
    pressedButtonWithCell(cell);
    playingCellIndex_ = action.row;
    scrollRequired_ = true;
    std::weak_ptr<ui::ViewController> weak = sharedFromThis();
    auto channel = channel_;
    // An entry that is not transcoded is not played by its programme id; the channel starts
    // instead, a full default buffer behind live.
    if (!transcoded) {
        base::SystemConsole::log(logLine("4.", action.row));
        RootViewController::shared()->prepareForFullScreenWithChannelId(getChannelID());
        base::RunLoop::main().after(0.2, weak, [weak, channel] {
            if (!channel) return;
            PlayerContainer::shared()->playChannel(channel, -RuntimeSettings::defaultLiveBufferDuration());
            HistoryManager::updateChannelPlayDate(channel->channelId().value_or(""));
            if (auto self = std::static_pointer_cast<RadioGuideTableViewController>(weak.lock()))
                self->updateDelay_ = 0.5f;
        });
        return;
    }
    base::SystemConsole::log(logLine("3.", action.row));
    const auto programId = action.entry->programId();
    // The parts of the programme listed before this row tell where the row begins inside the
    // on-demand programme: after two parts of 1800 s it is 3600.
    const float previous = sumOfDurationFor(programId, action.row);
    const auto title = cell ? cell->title() : nullptr;
    const auto time = cell ? cell->timeStamp() : nullptr;
    // All the conditions have to hold for a repeat: a channel id, the morning show's title and a
    // time text containing "08:". Title and time are read from the cell, so without a cell it is
    // no repeat.
    const bool repeat = !getChannelID().value_or("").empty() && title && title->text() == kMorningShowTitle && time &&
                        time->text().find("08:") != std::string::npos;
    // Also set back to 0 for an ordinary start, or detectIfEntryIsPlaying would go on shifting
    // later programmes by a row.
    playingRepeat_ = repeat ? 1 : 0;
    RootViewController::shared()->prepareForFullScreenWithChannelId(getChannelID());
    // A repeat lies earlier in the on-demand programme, but never before its start.
    const float offset = std::max(previous + 0.1f - (repeat ? kMorningShowRepeatOffset : 0.0f), 0.0f);
    // Starting at 1800 s of earlier parts, the offset is 1800.1, just inside the tapped part, so
    // the search for the playing row finds this row and not the one before.
    base::RunLoop::main().after(0.2, weak, [weak, programId, offset] {
        const std::string id = programId.value_or("");
        PlayerContainer::shared()->playProgramById(id, offset, false);
        // The part's place is the programme's listening position, where the
        // history list and the next play of the programme read it; the share
        // heard stays as the player last measured it.
        HistoryManager::updatePlayedDuration(offset, HistoryManager::percentPlayedForProgramId(id), id);
        PlayerContainer::shared()->play();
        if (auto self = std::static_pointer_cast<RadioGuideTableViewController>(weak.lock())) self->updateDelay_ = 0.5f;
    });
}

void RadioGuideTableViewController::pressedButtonWithCell(RadioGuideEPGTableViewCell* cell) {
    // Without a cell there is nothing to animate, and the reload at the end of the animation is
    // left out as well.
    if (!cell) return;
    auto container = cell->containerView();
    auto arc = cell->arcView();
    auto icon = cell->iconPlay();
    // Keeps the ripple inside the row; it would otherwise spread over the neighbouring ones.
    if (container) container->setClipsToBounds(true);
    std::weak_ptr<ui::View> weakArc = arc;
    std::weak_ptr<ui::View> weakIcon = icon;
    std::weak_ptr<ui::ViewController> weak = sharedFromThis();
    const auto scaleTo = [weakArc, weakIcon](double factor) {
        for (const auto& v : {weakArc.lock(), weakIcon.lock()})
            if (v) v->setTransform(gfx::AffineTransform::makeScale(factor, factor));
    };
    // Grows for 0.15 s and shrinks for 0.15 s, and the reload comes after both. At 0.3 s it falls
    // after the 0.2 s wait of the start, so the rows are redrawn once the player has been told to
    // play.
    ui::View::animate(0.15, [scaleTo] { scaleTo(1.2); }, [scaleTo, weak](bool) {
        ui::View::animate(0.15, [scaleTo] { scaleTo(1.0); }, [weak](bool) {
            if (auto self = std::static_pointer_cast<RadioGuideTableViewController>(weak.lock())) self->reloadTable();
        });
    });
    if (container && arc) {
        const auto& ripple = YoxRipple::shared();
        ripple->startWithRadius(50);
        ripple->setCenter(arc->center());
        // Inserted below the icon, as on the programme cards, so that the icon stays readable.
        container->insertSubviewBelow(ripple, icon.get());
    }
}

// ---- Scrolling

std::optional<std::int32_t> RadioGuideTableViewController::targetRow() const {
    // A day without rows keeps the indices of the one before: nothing to scroll to.
    if (!isRow(currentProgramIndex_) || epgList_.empty()) return std::nullopt;
    // The row being heard goes before the row on air. A row on air must be known all the same:
    // without one there is no target, even while something plays.
    return isRow(playingCellIndex_) ? playingCellIndex_ : currentProgramIndex_;
}

void RadioGuideTableViewController::scrollToTargetShow() {
    auto target = targetRow();
    auto table = tableView();
    // VoiceOver users keep the place they are reading, and a listener returning from a series page
    // keeps the row left behind.
    if (!target || !table || ui::Accessibility::isVoiceOverRunning() || !scrollRequired_) return;
    // One row above the target, so that what came before stays in sight: target 5 scrolls to row
    // 4, target 0 to row 0. targetRow gives nothing for an empty list, so the upper bound is never
    // below the lower.
    const long row = std::clamp<long>(*target - 1, 0, long(epgList_.size()) - 1);
    if (row < 0) return;
    table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Top, true);
}

void RadioGuideTableViewController::initialScroll() {
    auto target = targetRow();
    auto table = tableView();
    if (!target || !table || ui::Accessibility::isVoiceOverRunning() || !scrollRequired_) return;
    // Jumps to three rows above the target without animation and then glides to one above it:
    // target 10 goes to row 7 at once and on to row 9. The glide stays short however long the day
    // is.
    const long row = std::clamp<long>(*target - 3, 0, long(epgList_.size()) - 1);
    if (row >= 0) table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Top, false);
    scrollToTargetShow();
    std::weak_ptr<ui::ViewController> weak = sharedFromThis();
    // The glide is asked for once more after 0.1 s, with target and flag read anew at that time.
    base::RunLoop::main().after(0.1, weak, [weak] {
        if (auto self = std::static_pointer_cast<RadioGuideTableViewController>(weak.lock())) self->scrollToTargetShow();
    });
}

bool RadioGuideTableViewController::accessibilityScroll(int direction) {
    // False tells the system that the scroll was not handled here, so other directions keep their
    // usual effect.
    if (direction != kScrollDirectionUp && direction != kScrollDirectionDown) return false;
    auto table = tableView();
    if (!table) return false;
    const auto visible = table->indexPathsForVisibleRows();
    const long count = long(epgList_.size());
    if (visible.empty() || count == 0) return true;
    // Three rows a step on screens higher than 600 points, two on lower ones. With ten rows and
    // row 4 on top, a step of three leads to row 1 or row 7; from row 1 upwards it stops at row 0.
    const long page = ui::Screen::main()->bounds().height() > 600 ? 3 : 2;
    const long first = visible.front().row;
    // Clamped to the rows there are.
    const long target = std::clamp<long>(direction == kScrollDirectionUp ? first - page : first + page, 0, count - 1);
    table->scrollToRowAtIndexPath({0, target}, ui::TableViewScrollPosition::Top, false);
    std::weak_ptr<ui::TableView> weakTable = table;
    // The announcement waits until the scrolled rows are in place, then moves VoiceOver to the
    // first visible cell, or names no element when there is none.
    base::RunLoop::main().after(0.25, weakTable, [weakTable] {
        auto t = weakTable.lock();
        if (!t) return;
        auto cells = t->visibleCells();
        ui::Accessibility::post(ui::AccessibilityNotification::LayoutChanged, cells.empty() ? nullptr : cells.front());
    });
    return true;
}

std::string RadioGuideTableViewController::accessibilityScrollStatusForScrollView(ui::ScrollView&) {
    auto table = tableView();
    if (!table) return "";
    const auto visible = table->indexPathsForVisibleRows();
    // Rows are counted from 1 for the listener, so rows 0 to 7 of 20 are read as "rader 1 til 8 av
    // 20"; with nothing visible both numbers are 0.
    const long first = visible.empty() ? 0 : visible.front().row + 1;
    const long last = visible.empty() ? 0 : visible.back().row + 1;
    char text[96];
    std::snprintf(text, sizeof text, "rader %ld til %ld av %ld", first, last, table->numberOfRowsInSection(0));
    return text;
}

}  // namespace radio
