/*
 * Runs the search page: a text field, a panel of recent searches and a table of hits that slide in
 * over the previous page's overlay. A query from the field or the panel goes through searchFor to
 * the search service, and searchUpdated turns the accepted answer into one flat list of row
 * objects. The type of each row object decides its height, its cell and what a tap does. A timer
 * loop reloads the table while the page is on the navigation stack, which keeps play marks and
 * listening arcs current. Stored callbacks hold the controller weakly.
 */
#include "pages/programs/SearchViewController.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/HTMLHelper.h"
#include "core/ISO8601DurationHelper.h"
#include "core/IllustrationDO.h"
#include "core/IndexPointDO.h"
#include "core/OvUtilLib.h"
#include "core/ResponseHitDO.h"
#include "core/SearchHitDescriptionObject.h"
#include "core/SearchHitFooterObject.h"
#include "core/SearchHitHighLightDO.h"
#include "core/SearchHitIndexPointObject.h"
#include "core/SearchParametersDO.h"
#include "core/SearchResponseDO.h"
#include "core/SearchResponseHitsDO.h"
#include "core/ShortIndexPointDO.h"
#include "core/WebImageDO.h"
#include "core/YoxDateFormatter.h"
#include "core/YoxFormat.h"
#include "pages/programs/LocalizedFormat.h"
#include "pages/programs/OneAction.h"
#include "pages/programs/SearchDescriptionCell.h"
#include "pages/programs/SearchHistoryEntryView.h"
#include "pages/programs/SearchHistoryHeader.h"
#include "pages/programs/SearchHitFooterCell.h"
#include "pages/programs/SearchIndexPointTableCell.h"
#include "pages/programs/SearchTableCell.h"
#include "pages/programs/TextParts.h"
#include "pages/programs/VoiceOverPaging.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/TrackerActions.h"
#include "services/HistoryManager.h"
#include "services/SearchHistoryObject.h"
#include "services/SearchManager.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/AsyncLoading.h"
#include "uikit/EasyAdding.h"
#include "uikit/FeedbackHelper.h"
#include "uikit/FeedbackView.h"
#include "uikit/HexColor.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/NibLoadable.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"
#include "uikit/YoxRipple.h"
#include "uikit/YxColors.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "base/TextCase.h"
#include "gfx/Image.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <algorithm>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SearchViewController, ui::ViewController,
    cls.connections()
        .outlet("tf", &SearchViewController::tf_)
        .outlet("lukkButton", &SearchViewController::lukkButton_)
        .outlet("headerView", &SearchViewController::headerView_)
        .outlet("tableView", &SearchViewController::tableView_)
        .outlet("searchHistory", &SearchViewController::searchHistory_)
        .outlet("noAnswer", &SearchViewController::noAnswer_)
        .action("close:", &SearchViewController::closePressed);
)

namespace {

constexpr double kFooterWidth = 320;
constexpr double kFooterHeight = 53;
// Where the no-answer status stands: this far above the table's middle.
constexpr double kNoAnswerRise = 80;
constexpr unsigned kNoAnswerBackground = 0x1E1E1E;

std::string localized(const std::string& key) { return base::Bundle::main()->localizedString(key); }


double pageWidth() { return ui::Screen::main()->bounds().width(); }

// The texts of a highlight list; anything that is not a text is left out.
std::vector<std::string> textsOf(const base::Value& list) {
    // A value that is not an array gives an empty list, so callers can treat missing highlights
    // and empty ones alike.
    std::vector<std::string> out;
    if (!list.isArray()) return out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (auto text = list[i].string()) out.push_back(*text);
    return out;
}

// Keeps the origin and the height. A negative width, which decorateCell's subtraction can yield on
// a narrow page, becomes 0.
void setWidth(ui::View& view, double width) {
    auto f = view.frame();
    view.setFrame({f.x(), f.y(), std::max(0.0, width), f.height()});
}

// The query a notification of the search token answers.
std::string queryOfNotification(const std::string& name) {
    // The name is read as prefix, query, suffix. With a prefix of 2 characters and a suffix of 1,
    // a name of 7 characters holds a query of 4, starting at index 2.
    const std::string prefix = std::string(SearchManager::kSearchTokenPrefix) + "_";
    const std::string suffix = BaseManager::uniqueKeyFrom("");
    // The length test has to come first: with a shorter name the unsigned subtraction for the
    // suffix position would wrap round and compare would throw.
    if (name.size() < prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    return name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
}

// A program that is loaded but paused counts as not playing, so its row shows the play icon and a
// tap starts it again.
bool isPlayingProgram(const std::string& programId) {
    return PlayerContainer::shared()->isPlayingProgramId(programId) && PlayerInterface::shared()->isPlaying();
}

bool isPlayingChapter(const SearchHitIndexPointObject& point) {
    if (!PlayerInterface::shared()->isPlaying() || !PlayerContainer::shared()->isPlayingProgramId(point.programId()))
        return false;
    // The program alone is not enough, since several chapter rows can share it. The current
    // chapter's title must equal the row's tagless title in full, and a chapter without a title
    // compares as an empty text.
    auto current = PlayerInterface::shared()->currentPlayingIndexPoint();
    return current && current->title().value_or("") == point.rawText();
}

}  // namespace

std::shared_ptr<SearchViewController> SearchViewController::initWithOverlay(std::shared_ptr<ui::View> overlay) {
    auto controller = ui::ViewController::make<SearchViewController>();
    controller->overlay_ = std::move(overlay);
    return controller;
}

SearchViewController::~SearchViewController() {
    // The timer is stopped here too, for a controller that goes away without having passed through
    // close or viewDidDisappear.
    updateTimer_.invalidate();
    base::SystemConsole::log("dealloc called");
}

// For callbacks that views and services store. A strong pointer in a callback of the controller's
// own table or field would form a cycle and keep the page alive.
std::weak_ptr<SearchViewController> SearchViewController::weakSelf() {
    return std::static_pointer_cast<SearchViewController>(sharedFromThis());
}

// ---- Loading and sliding

void SearchViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    CommonTracker::shared()->trackScreen(TrackerActions::SEARCH());
    // Until the table has finished sliding in this stays false, and close does nothing.
    animatedIn_ = false;
    setEdgesForExtendedLayout(ui::RectEdge::None);
    setAutomaticallyAdjustsScrollViewInsets(false);
    // The table must be parked above the page before slideIn, which animates it from wherever it
    // stands.
    setUpTable();
    slideIn();
    auto weak = weakSelf();
    if (auto field = tf()) {
        // The field's callbacks are set before it takes the focus below, so that the first start
        // of editing already reaches the controller.
        field->did_begin_editing = [weak](ui::TextField& f) {
            if (auto self = weak.lock()) self->textFieldDidBeginEditing(f);
        };
        field->did_end_editing = [weak](ui::TextField& f) {
            if (auto self = weak.lock()) self->textFieldDidEndEditing(f);
        };
        field->should_return = [weak](ui::TextField& f) {
            auto self = weak.lock();
            // With the controller gone the answer is true, the same as textFieldShouldReturn
            // gives.
            return !self || self->textFieldShouldReturn(f);
        };
        field->becomeFirstResponder();
    }
    // With no query remembered, the first search is not mistaken for a repeat.
    previousSearchString_.clear();
    // The panel is filled before it slides in, so the rows come down with it.
    buildSearchHistory();
    showSearchHistory();
    // Starts the refresh loop, provided the page is already on the navigation stack; otherwise
    // viewWillAppear tries again because no timer is pending.
    update();
    // Play and pause can come from outside this page, so the marks in the rows follow the player's
    // notifications and not just the taps made here.
    playPauseObserver_ = PlayerContainer::shared()->addPlayPauseObserver([weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->playPauseUpdated(n);
    });
    if (auto field = tf()) {
        field->setPlaceholder(localized("searchcontroller.searchbutton.placeholder"));
        field->setReturnKeyType(ui::ReturnKeyType::Search);
    }
    if (auto button = lukkButton())
        button->setTitle(localized("searchcontroller.closebutton.placeholder"), ui::ControlState::Normal);
    if (noAnswer_) {
        noAnswer_->setFeedbackTypeWithFeedbacktype(FeedbackTypeNoAnswer);
        // Its texts are light: it stands on a dark band over the light rows.
        noAnswer_->setBackgroundColor(HexColor::colorWithRGB(kNoAnswerBackground));
        noAnswer_->setAccessibilityLabel(localized("searchcontroller.noanswer.accessibility"));
    }
}

void SearchViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The page has its own header with a close button, so the navigation bar goes, without
    // animation. close brings it back.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
    // Back from a page pushed over it: the loop runs again at once.
    if (!updateTimer_.isPending()) update();
}

void SearchViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Off the screen, by whatever road, nothing needs refreshing.
    updateTimer_.invalidate();
}

void SearchViewController::setUpTable() {
    auto table = tableView();
    if (!table) return;
    // Each nib is registered under the name that also serves as reuse identifier, so the nib's
    // name and the cell's constant have to stay equal.
    table->registerNib(SearchTableCell::kReuseIdentifier, SearchTableCell::kReuseIdentifier);
    table->registerNib(SearchDescriptionCell::kReuseIdentifier, SearchDescriptionCell::kReuseIdentifier);
    table->registerNib(SearchIndexPointTableCell::kReuseIdentifier, SearchIndexPointTableCell::kReuseIdentifier);
    table->registerNib(SearchHitFooterCell::kReuseIdentifier, SearchHitFooterCell::kReuseIdentifier);
    auto f = table->frame();
    // Parks the table wholly above the page: a table 500 high gets y = -500 - kTableHiddenGap,
    // which leaves its lower edge kTableHiddenGap above the top.
    table->setFrame({f.x(), -kTableHiddenGap - f.height(), f.width(), f.height()});
    table->setBackgroundColor(YxColors::yx_pampas2Color());
    auto weak = weakSelf();
    table->number_of_sections = [](ui::TableView&) { return 1L; };
    // data_ is unset while no answer has been taken in, and the table then has no rows. An answer
    // without hits gives a list of size 0 and looks the same here.
    table->number_of_rows_in_section = [weak](ui::TableView&, long) {
        auto self = weak.lock();
        return self && self->data_ ? long(self->data_->size()) : 0L;
    };
    table->height_for_row = [weak](ui::TableView&, ui::IndexPath path) {
        auto self = weak.lock();
        return self ? self->heightForRow(path) : 0.0;
    };
    table->cell_for_row = [weak](ui::TableView& t, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
        auto self = weak.lock();
        return self ? self->cellForRow(t, path) : nullptr;
    };
    table->did_select_row = [weak](ui::TableView& t, ui::IndexPath path) {
        if (auto self = weak.lock()) self->didSelectRow(t, path);
    };
    table->on_accessibilityScroll = [weak](int direction) {
        auto self = weak.lock();
        return self && self->accessibilityScroll(direction);
    };
    // An empty footer that adds 53 points of blank space below the last row.
    table->setTableFooterView(ui::View::make(gfx::Rect(0, 0, kFooterWidth, kFooterHeight)));
}

void SearchViewController::slideIn() {
    auto header = headerView();
    auto table = tableView();
    if (overlay_) {
        // The overlay is only a backdrop during the slide, so it takes no touches, and index 0
        // puts it behind the header and the table.
        overlay_->setUserInteractionEnabled(false);
        view()->insertSubview(overlay_, 0);
    }
    if (header) {
        auto f = header->frame();
        // The start position is set outside the animation block; set inside, it would be animated
        // as well. A header 64 high starts at y = -64 and ends at 0.
        header->setFrame({f.x(), -f.height(), f.width(), f.height()});
        // In front of the table, so the table passes behind the header on its way down.
        view()->bringSubviewToFront(header.get());
    }
    std::weak_ptr<ui::View> weakHeader = header;
    std::weak_ptr<ui::TableView> weakTable = table;
    ui::View::animate(kHeaderSlideDuration, [weakHeader] {
        if (auto h = weakHeader.lock()) {
            auto f = h->frame();
            h->setFrame({f.x(), 0, f.width(), f.height()});
        }
    });
    auto weak = weakSelf();
    ui::View::animate(
        kTableSlideDuration,
        [weakTable] {
            if (auto t = weakTable.lock()) {
                auto f = t->frame();
                t->setFrame({f.x(), kTableTop, f.width(), f.height()});
            }
        },
        [weak](bool) {
            // Once the table has arrived the backdrop is no longer needed, and from here on close
            // is accepted.
            auto self = weak.lock();
            if (!self) return;
            if (self->overlay_) self->overlay_->removeFromSuperview();
            self->animatedIn_ = true;
        });
}

void SearchViewController::refreshContent() {
    ui::Application::shared()->setStatusBarStyle(ui::StatusBarStyle::Default);
}

// ---- Closing

void SearchViewController::close(ui::Control*) {
    // A close during the opening slide is ignored, as it would set a second animation against the
    // one still moving the same frames.
    if (!animatedIn_) return;
    // Stopped before the way out, so that no timed reload falls into the closing animation.
    updateTimer_.invalidate();
    // Giving up the focus also ends editing, which hides the recent searches through
    // textFieldDidEndEditing.
    if (auto field = tf()) field->resignFirstResponder();
    // slideIn took the overlay out of the view; it returns behind everything so that the header
    // and the table uncover it as they leave.
    if (overlay_) view()->insertSubview(overlay_, 0);
    auto weak = weakSelf();
    std::weak_ptr<ui::View> weakHeader = headerView();
    std::weak_ptr<ui::TableView> weakTable = tableView();
    ui::View::animate(
        kCloseHeaderDuration,
        [weakHeader] {
            if (auto h = weakHeader.lock()) {
                auto f = h->frame();
                h->setFrame({f.x(), -f.height(), f.width(), f.height()});
            }
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            // The stack is swapped only after the header has left. Replacing it with previousVC_
            // alone takes this controller off the stack, so the local strong pointer keeps it
            // alive until the block ends.
            auto nav = self->navigationController();
            if (!nav) return;
            nav->setNavigationBarHidden(false, false);
            if (self->previousVC_) nav->setViewControllers({self->previousVC_}, false);
        });
    ui::View::animate(
        kCloseTableDuration,
        [weakTable] {
            if (auto t = weakTable.lock()) {
                auto f = t->frame();
                t->setFrame({f.x(), -kTableHiddenGap - f.height(), f.width(), f.height()});
            }
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            if (auto nav = self->navigationController()) nav->setNavigationBarHidden(false, false);
        });
    // Needed for the case where the field did not have the focus, when resigning it reports no end
    // of editing. A second call only repeats the fade to 0.
    hideSearchHistory();
}

// ---- Queries and answers

bool SearchViewController::textFieldShouldReturn(ui::TextField& field) {
    // Resigning first lets the recent searches fade away even when the field is empty and nothing
    // is sent.
    field.resignFirstResponder();
    if (!field.text().empty()) {
        searchFor(field.text());
        // The new query is stored only after kHistoryDelay, so this build shows the list as it
        // stands; updateSearchHistoryWith builds it again once the query is in.
        buildSearchHistory();
    }
    return true;
}

void SearchViewController::searchFor(const std::string& query) {
    // A query from the recent-searches panel has not been typed, so the field is brought into
    // line. This happens before the repeat check, so the text is right even when nothing is sent.
    if (auto field = tf(); field && field->text() != query) field->setText(query);
    // The same query twice in a row is sent once, and an empty one never.
    if (query == previousSearchString_) return;
    auto weak = weakSelf();
    // The query is captured by value because the caller's string may be gone when the delay ends.
    // If the page has closed by then, the weak pointer is empty and this call stores nothing.
    base::RunLoop::main().after(kHistoryDelay, std::weak_ptr<const void>(weak), [weak, query] {
        if (auto self = weak.lock()) self->updateSearchHistoryWith(query);
    });
    // Old hits go at once and not when the answer arrives. The list has to be dropped before the
    // reload, or the table would draw the old rows again.
    data_.reset();
    hideNoAnswer();
    if (auto table = tableView()) table->reloadData();
    auto parameters = SearchManager::consturctSearchParametersWithQ(
        query, base::Value("0"), base::Value(static_cast<long long>(kMaxResults)), true, base::Value("radio"), false,
        base::Value());
    SearchManager::fetchSearch(parameters, sharedFromThis(), [weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->searchUpdated(n);
    });
    // searchUpdated checks these two fields. If "jazz" is followed by "rock" before any answer,
    // the field holds "rock", so the late answer for "jazz" no longer matches and is dropped.
    previousSearchString_ = query;
    awaitingAnswer_ = true;
    // One loader, however many queries wait.
    if (!LoaderEnabled::getLoader(*view())) LoaderEnabled::addLoader(*view());
}

void SearchViewController::searchUpdated(const base::Notification& notification) {
    // Only the answer to the query sent last counts, and only once.
    if (!awaitingAnswer_ || queryOfNotification(notification.name) != previousSearchString_) return;
    // Lowered before anything else, so a repeated notification for the same query stops at the
    // check above.
    awaitingAnswer_ = false;
    // Reached only for the accepted answer: a late answer to an older query leaves the loader
    // turning for the newer one.
    LoaderEnabled::dismissLoader(*view());
    const auto payload = SearchManager::data(notification.userInfo);
    std::vector<std::shared_ptr<SearchResponseHitsDO>> hits;
    bool answered = false;
    if (!SearchManager::isError(notification.userInfo)) {
        // One answer, or a list of them, each read in turn.
        auto take = [&](const base::Value& value) {
            // Only a search response counts as an answer. Any other object, or a value without
            // one, adds no hits and leaves the flag down, so such a payload ends as an error
            // below.
            if (auto response = std::dynamic_pointer_cast<SearchResponseDO>(value.object())) {
                answered = true;
                auto more = response->hits();
                hits.insert(hits.end(), more.begin(), more.end());
            }
        };
        if (payload.isArray())
            for (std::size_t i = 0; i < payload.size(); ++i) take(payload[i]);
        else
            take(payload);
    }
    // Tells a failed search from one without hits: a response with zero hits has been answered, so
    // it goes on to an empty table and does not show the no-answer status.
    if (!answered) {
        base::SystemConsole::log("search error!");
        // The same query may be sent again.
        previousSearchString_.clear();
        showNoAnswer();
        return;
    }
    data_ = rowsForHits(hits);
    if (auto table = tableView()) table->reloadData();
}

// Flattens each hit into a run of rows: the hit, its description, its chapters, a closing footer.
// A hit with one description and two matched chapters gives 5 rows, and a hit with neither gives
// 1, without a footer.
std::vector<std::shared_ptr<base::Object>> SearchViewController::rowsForHits(
    const std::vector<std::shared_ptr<SearchResponseHitsDO>>& hits) {
    std::vector<std::shared_ptr<base::Object>> rows;
    for (const auto& hit : hits) {
        if (!hit) continue;
        rows.push_back(hit);
        bool grouped = false;
        const auto highlights = hit->highlights();
        const auto descriptions = highlights ? textsOf(highlights->highLightDescriptions()) : std::vector<std::string>{};
        if (!descriptions.empty()) {
            auto row = std::make_shared<SearchHitDescriptionObject>();
            // Only the first description is shown. Line breaks become spaces before the trim, so
            // breaks at either end vanish along with other outer blanks.
            row->setText(OvUtilLib::trim(OvUtilLib::replace(descriptions.front(), "\n", " ")));
            // Split from the cleaned text and not from the raw description, so the label's parts
            // carry no line breaks.
            row->setTextParts(HTMLHelper::stringPartsBySeparatingOnTags(row->text()));
            rows.push_back(row);
            grouped = true;
        }
        const auto record = hit->hit();
        const auto titles = highlights ? textsOf(highlights->indexPointTitles()) : std::vector<std::string>{};
        // Chapter rows start playback when tapped, so they are made only for a hit that can be
        // played. The description row above has no such condition.
        if (!titles.empty() && record && record->hasRights().value_or(false)) {
            for (const auto& title : titles) {
                auto row = std::make_shared<SearchHitIndexPointObject>();
                row->setText(title);
                row->setTextParts(HTMLHelper::stringPartsBySeparatingOnTags(title));
                // The title is kept in two forms: the parts split on tags are for display, and the
                // text without tags is for finding the chapter and for comparing it with the one
                // playing.
                row->setRawText(HTMLHelper::stringByRemovingTags(title));
                row->setIndexPoint(indexPointWhereTitleStartsWith(*hit, row->rawText()));
                row->setProgramId(record->programId().value_or(""));
                // A title that matches no chapter of the record has no start time to play from, so
                // its row is dropped. It does not set the group flag either, so it brings no
                // footer by itself.
                if (!row->indexPoint()) continue;
                // Turns a link fragment into the time part of a duration: "#t=1h2m3s" becomes
                // "T1h2m3s" and then "T1H2M3S". The time label and playChapter both parse this
                // form.
                row->setStartPoint(base::TextCase::uppercased(
                    OvUtilLib::replace(row->indexPoint()->startPoint().value_or(""), "#t=", "T")));
                rows.push_back(row);
                grouped = true;
            }
        }
        // Follows only a hit that got a description or a chapter row, so the closing space never
        // stands under a lone hit.
        if (grouped) rows.push_back(std::make_shared<SearchHitFooterObject>());
    }
    return rows;
}

std::shared_ptr<IndexPointDO> SearchViewController::indexPointWhereTitleStartsWith(const SearchResponseHitsDO& hit,
                                                                                  const std::string& rawText) {
    auto record = hit.hit();
    if (!record) return nullptr;
    // rfind with position 0 tests the beginning only. The first match in the record's order wins:
    // "News" takes "News at nine" even when a chapter named just "News" comes later, and an empty
    // text takes the first chapter there is.
    for (const auto& point : record->indexPoints())
        if (point && point->title().value_or("").rfind(rawText, 0) == 0) return point;
    return nullptr;
}

void SearchViewController::showNoAnswer() {
    auto table = tableView();
    if (!table || !noAnswer_) return;
    // In a table of 320 by 480 the point is (160, 160), which is half the height less the rise of
    // 80.
    FeedbackHelper::presentView(noAnswer_, table, {table->bounds().width() / 2,
                                                   table->bounds().height() / 2 - kNoAnswerRise});
}

void SearchViewController::hideNoAnswer() {
    if (noAnswer_) FeedbackHelper::dismissView(noAnswer_);
}

// ---- Recent searches

void SearchViewController::updateSearchHistoryWith(const std::string& query) {
    // Stored first, since the rebuild reads the list back from the history.
    HistoryManager::addToSearchHistory(query);
    buildSearchHistory();
}

void SearchViewController::buildSearchHistory() {
    if (!searchHistory_) return;
    auto& panel = *searchHistory_;
    // Emptied before the history is read, so an empty history leaves a bare panel without a
    // heading, and repeated builds do not pile up rows.
    EasyAdding::empty(panel);
    auto history = HistoryManager::getSearchHistory();
    if (history.empty()) return;
    // Turns the list round, so the entry that the history returns last becomes the first row under
    // the heading.
    std::reverse(history.begin(), history.end());
    const double width = pageWidth();
    if (auto header = std::dynamic_pointer_cast<SearchHistoryHeader>(NibLoadable::loadFromNib<SearchHistoryHeader>())) {
        if (auto label = header->titleLabel()) label->setText(localized("searchcontroller.previoussearchesheader"));
        // The nib brings its own width, so the view is set to the page's width before it joins the
        // panel. The entry rows below are treated the same way.
        setWidth(*header, width);
        EasyAdding::pushView(panel, header);
    }
    auto weak = weakSelf();
    for (const auto& entry : history) {
        if (!entry) continue;
        const std::string query = entry->query().value_or("");
        auto row = SearchHistoryEntryView::viewWithTitle(query, [weak, query] {
            auto self = weak.lock();
            if (!self) return;
            // Sending comes first and the focus goes afterwards, which hides the panel. Picking
            // the query already shown sends nothing, yet the panel still goes away.
            self->searchFor(query);
            if (auto field = self->tf()) field->resignFirstResponder();
        });
        setWidth(*row, width);
        EasyAdding::pushView(panel, row);
    }
    EasyAdding::pushMargin(panel, float(kHistoryMargin));
    // Keeps the content at least 10 points taller than the panel, so it can be dragged even with
    // few rows: for a panel 400 high, content of 200 becomes 410. Width 0 leaves nothing to scroll
    // sideways.
    if (panel.contentSize().height < panel.frame().height() + 10)
        panel.setContentSize({0, panel.frame().height() + 10});
}

void SearchViewController::showSearchHistory() {
    if (!searchHistory_) return;
    // Raised before the animations are removed, because the end block of a fade cut short reads it
    // to decide whether the panel leaves the view.
    historyShown_ = true;
    auto& panel = *searchHistory_;
    // A fade-out may still be running when the field regains the focus. It is stopped and the
    // alpha restored, or the panel would slide in unseen.
    panel.layer()->removeAllAnimations();
    panel.setAlpha(1);
    const double headerHeight = headerView() ? headerView()->frame().height() : 0;
    const auto frame = view()->frame();
    const double height = frame.height() - headerHeight;
    // In a view of 320 by 568 with a header of 64 the panel is 504 high. It starts at y = -504 and
    // slides to 64, so it ends at the bottom edge.
    panel.setFrame({frame.x(), -height, frame.width(), height});
    // Below the header, so the panel comes out from behind it and does not cover the field.
    if (auto header = headerView())
        view()->insertSubviewBelow(searchHistory_, header.get());
    else
        view()->addSubview(searchHistory_);
    std::weak_ptr<ui::ScrollView> weakPanel = searchHistory_;
    ui::View::animate(kHistoryShowDuration, [weakPanel, headerHeight] {
        if (auto p = weakPanel.lock()) {
            auto f = p->frame();
            p->setFrame({f.x(), headerHeight, f.width(), f.height()});
        }
    });
}

void SearchViewController::hideSearchHistory() {
    if (!searchHistory_) return;
    // Lowered before the fade starts, so that only a later showSearchHistory can keep the panel in
    // the view when the fade ends.
    historyShown_ = false;
    std::weak_ptr<ui::ScrollView> weakPanel = searchHistory_;
    auto weak = weakSelf();
    ui::View::animate(
        kHistoryHideDuration,
        [weakPanel] {
            if (auto p = weakPanel.lock()) p->setAlpha(0);
        },
        [weak, weakPanel](bool) {
            auto self = weak.lock();
            auto p = weakPanel.lock();
            // Shown again meanwhile: it stays.
            if (self && p && !self->historyShown_) p->removeFromSuperview();
        });
}

// The panel follows the focus: it comes with the start of editing and goes with the end, whatever
// caused either.
void SearchViewController::textFieldDidBeginEditing(ui::TextField&) { showSearchHistory(); }

void SearchViewController::textFieldDidEndEditing(ui::TextField&) { hideSearchHistory(); }

// ---- Refresh

void SearchViewController::playPauseUpdated(const base::Notification&) { update(); }

bool SearchViewController::isOnNavigationStack() const {
    auto nav = navigationController();
    if (!nav) return false;
    const auto& stack = nav->viewControllers();
    // Looks through the whole stack and not just at its top, so the page still counts while
    // another one is pushed over it.
    return std::any_of(stack.begin(), stack.end(), [this](const auto& c) { return c.get() == this; });
}

void SearchViewController::update() {
    // update is also called from the player's notifications and from viewWillAppear. Dropping the
    // pending timer first keeps it to one loop however many calls come in.
    updateTimer_.invalidate();
    // Off the stack (closed, or replaced by the menu or a link) the loop ends.
    if (!isOnNavigationStack()) return;
    // Set before the checks below, so a missing table or a pressed row skips only this round and
    // the loop goes on.
    updateTimer_.rearm(sharedFromThis(), &SearchViewController::update);
    auto table = tableView();
    if (!table) return;
    for (const auto& cell : table->visibleCells())
        if (cell->isHighlighted()) return;
    table->reloadData();
}

// ---- The table

std::shared_ptr<base::Object> SearchViewController::rowAt(long row) const {
    // Null stands for no answer yet and for an index outside the list. The callers cast the
    // result, and casting null gives null, so they need no range check of their own.
    if (!data_ || row < 0 || row >= long(data_->size())) return nullptr;
    return (*data_)[std::size_t(row)];
}

// Picks by the row object's type, as cellForRow does; a new kind of row has to be added in both,
// or its height and its cell disagree. Whatever is left, null included, gets the footer's height.
double SearchViewController::heightForRow(ui::IndexPath indexPath) const {
    auto row = rowAt(indexPath.row);
    if (std::dynamic_pointer_cast<SearchResponseHitsDO>(row)) return SearchTableCell::kRowHeight;
    if (std::dynamic_pointer_cast<SearchHitDescriptionObject>(row)) return SearchDescriptionCell::kRowHeight;
    if (std::dynamic_pointer_cast<SearchHitIndexPointObject>(row)) return SearchIndexPointTableCell::kRowHeight;
    return SearchHitFooterCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SearchViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    auto row = rowAt(indexPath.row);
    if (std::dynamic_pointer_cast<SearchResponseHitsDO>(row)) return regularCell(table, indexPath);
    if (std::dynamic_pointer_cast<SearchHitDescriptionObject>(row)) return descriptionCell(table, indexPath);
    if (std::dynamic_pointer_cast<SearchHitIndexPointObject>(row)) return indexPointCell(table, indexPath);
    return footerCell(table, indexPath);
}

std::shared_ptr<ui::TableViewCell> SearchViewController::regularCell(ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell<SearchTableCell>(SearchTableCell::kReuseIdentifier, indexPath);
    // A null row is passed on as it is, since decorateCell returns at once for it.
    if (cell) decorateCell(*cell, std::dynamic_pointer_cast<SearchResponseHitsDO>(rowAt(indexPath.row)));
    return cell;
}

std::shared_ptr<ui::TableViewCell> SearchViewController::descriptionCell(ui::TableView& table,
                                                                         ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell<SearchDescriptionCell>(SearchDescriptionCell::kReuseIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<SearchHitDescriptionObject>(rowAt(indexPath.row));
    if (cell && row)
        if (auto label = cell->titleLabel()) buildTextParts(row->textParts(), *label);
    return cell;
}

std::shared_ptr<ui::TableViewCell> SearchViewController::indexPointCell(ui::TableView& table,
                                                                        ui::IndexPath indexPath) {
    auto cell =
        table.dequeueReusableCell<SearchIndexPointTableCell>(SearchIndexPointTableCell::kReuseIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<SearchHitIndexPointObject>(rowAt(indexPath.row));
    if (cell && row) decorateCell(*cell, *row);
    // The default style lets the cell's selected background show, with the disc that stands where
    // the play mark is.
    if (cell) cell->setSelectionStyle(ui::CellSelectionStyle::Default);
    return cell;
}

std::shared_ptr<ui::TableViewCell> SearchViewController::footerCell(ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell<SearchHitFooterCell>(SearchHitFooterCell::kReuseIdentifier, indexPath);
    // didSelectRow does nothing for a footer, so it shows no highlight either.
    if (cell) cell->setSelectionStyle(ui::CellSelectionStyle::None);
    return cell;
}

void SearchViewController::buildTextParts(const std::vector<std::string>& parts, ui::Label& label) {
    TextParts::write(label, parts);
}

void SearchViewController::decorateCell(SearchTableCell& cell, const std::shared_ptr<SearchResponseHitsDO>& row) {
    // From here on the record itself may still be null: each read then falls back to empty texts,
    // and the hit counts as one that cannot be played.
    if (!row) return;
    const auto hit = row->hit();
    const bool rights = hit && hit->hasRights().value_or(false);
    auto dark = cell.darkView();
    auto unavailable = cell.noLongerAvailableLabel();
    auto arrow = cell.arrowImage();
    auto title = cell.titleLabel();
    auto description = cell.descriptionLabel();
    auto titleWithPlay = cell.titleWithPlayLabel();
    auto descriptionWithPlay = cell.descriptionWithPlayLabel();
    auto button = cell.playButton();
    auto playImage = cell.playImage();
    auto arc = cell.arcView();
    // The picture is darkened in either case, and twice as strongly when the hit cannot be played,
    // under the not-available label.
    if (dark) dark->setAlpha(rights ? 0.3 : 0.6);
    if (unavailable) unavailable->setHidden(rights);
    if (arrow) {
        arrow->setHidden(!((row->isSeries() || row->isEpisode()) && rights));
        auto f = arrow->frame();
        // Placed from the page's width, so its right edge stands kArrowInset from the page's edge
        // whatever width the nib has. The title's width further down is worked out from this
        // frame, so this step comes first.
        arrow->setFrame({pageWidth() - kArrowInset - f.width(), f.y(), f.width(), f.height()});
    }
    // All four are emptied because only one pair is filled below, and a reused cell may still hold
    // another hit's texts in the other pair.
    for (const auto& label : {title, description, titleWithPlay, descriptionWithPlay})
        if (label) label->setText("");
    auto showPlay = [&](bool shown) {
        if (button) button->setHidden(!shown);
        if (playImage) playImage->setHidden(!shown);
        if (arc) arc->setHidden(!shown);
    };
    const std::string programId = hit ? hit->programId().value_or("") : std::string();
    if (row->isSeries()) {
        if (title) title->setText(hit ? hit->title().value_or("") : "");
        if (description) description->setText(hit ? hit->hitDescription().value_or("") : "");
        // Must be set, not assumed: the cell may have served a playable hit before.
        showPlay(false);
    } else {
        if (playImage) playImage->setImage(gfx::Image::named(isPlayingProgram(programId) ? kPauseIcon : kPlayIcon));
        showPlay(true);
        if (button) {
            std::weak_ptr<ui::TableViewCell> weakCell =
                std::static_pointer_cast<ui::TableViewCell>(cell.sharedFromThis());
            OneAction::set(*button, [weakCell, row, programId](ui::Control& sender) {
                // Asked again at the tap: the player may have changed since the row was drawn, so
                // the icon on show does not decide.
                if (isPlayingProgram(programId)) {
                    PlayerContainer::shared()->pause();
                    return;
                }
                // The button belongs to the cell, so a strong pointer to the cell in its action
                // would be a cycle. With the cell gone only the ripple is skipped, and playback
                // still starts.
                if (auto c = weakCell.lock()) {
                    auto& content = *c->contentView();
                    const auto& ripple = YoxRipple::shared();
                    ripple->startWithRadius(kRippleRadius);
                    auto* holder = sender.superview();
                    // The button's centre is given in its superview's coordinates, while the
                    // ripple is placed in the content view, so the point is converted. Without a
                    // superview it is used as it is.
                    ripple->setCenter(holder ? holder->convertPoint(sender.center(), &content) : sender.center());
                    // A view can be placed below another only among siblings. If the button sits
                    // deeper than the content view, the ripple goes on top instead.
                    if (holder == &content)
                        content.insertSubviewBelow(ripple, &sender);
                    else
                        content.addSubview(ripple);
                }
                const auto& container = PlayerContainer::shared();
                container->setRefuseToOpenFullScreen(true);
                // Starts from the time stored in the listening history for this program, so a
                // half-heard program goes on from there.
                container->playProgramById(programId, HistoryManager::playedDurationForProgramId(programId), true);
            });
        }
        const std::string seriesTitle = hit ? hit->seriesTitle().value_or("") : std::string();
        const std::string displayTitle = hit ? hit->searchHitDisplayTitle().value_or("") : std::string();
        // A playable hit uses the pair of labels beside the button and gets its arc. Otherwise the
        // play views, shown a few lines above, are hidden again and the plain pair is filled.
        if (rights) {
            if (arc) arc->setImage(ArcImageFactory::arcWithProgress(HistoryManager::percentPlayedForProgramId(programId)));
            if (titleWithPlay) titleWithPlay->setText(seriesTitle);
            if (descriptionWithPlay) descriptionWithPlay->setText(displayTitle);
        } else {
            showPlay(false);
            if (title) title->setText(seriesTitle);
            if (description) description->setText(displayTitle);
        }
    }
    // The title ends kTitleGap before the arrow: with the arrow at x = 290 and the title at 20 it
    // gets 270 less the gap. The arrow's frame counts even while it is hidden.
    if (title && arrow) setWidth(*title, arrow->frame().x() - kTitleGap - title->frame().x());
    if (auto image = cell.responseHitImage()) {
        auto picture = hit && hit->image() ? hit->image()->largestImage() : nullptr;
        const std::string url = picture ? picture->imageUrl().value_or("") : std::string();
        if (url.empty()) {
            // Without a picture address no new load starts, so one still running for this view has
            // to be stopped, or it would deliver a picture that is not this hit's.
            AsyncLoading::cancelImageLoad(*image);
        } else {
            std::weak_ptr<ui::ImageView> weakImage = image;
            AsyncLoading::setImageWithURL(
                image, url, nullptr,
                [weakImage](const net::HttpRequest&, const std::optional<net::HttpResponse>&,
                            const gfx::ImagePtr& loaded) {
                    // The block outlives this call, so it holds the image view weakly and a cell
                    // freed meanwhile is not kept alive by its load.
                    if (auto v = weakImage.lock()) v->setImage(loaded);
                });
        }
    }
    if (button) {
        const std::string date = hit ? hit->episodeNumberOrDate().value_or("") : std::string();
        // The field can hold an episode number as well as a date. When it cannot be read as a
        // date, its own text is spoken.
        button->setAccessibilityLabel(LocalizedFormat::text(
            "searchcontroller.playbutton.play",
            {YoxAppearanceHelper::expandAcronyms(hit ? hit->seriesTitle().value_or("") : ""),
             YoxDateFormatter::dayAndDateWithMonthName(date).value_or(date)}));
    }
}

void SearchViewController::decorateCell(SearchIndexPointTableCell& cell, const SearchHitIndexPointObject& point) {
    if (auto label = cell.titleLabel()) buildTextParts(point.textParts(), *label);
    if (auto label = cell.timeStampLabel())
        label->setText(ISO8601DurationHelper::parseISO8601TimeColonSeparated(point.startPoint()));
    auto playing = cell.isPlayingView();
    ui::View* disc = cell.selectedBackgroundView()
                         ? cell.selectedBackgroundView()->viewWithTag(SearchIndexPointTableCell::kSelectedDiscTag)
                         : nullptr;
    // Half the height as radius makes a square view a circle: 40 by 40 gets radius 20. Both discs
    // are treated alike, so the selected one covers the same shape; either may be missing and is
    // skipped.
    for (ui::View* round : {playing.get(), disc}) {
        if (!round) continue;
        round->layer()->setCornerRadius(round->frame().height() / 2);
        round->setClipsToBounds(true);
    }
    const bool isPlaying = isPlayingChapter(point);
    if (auto mark = cell.playImageView()) mark->setImage(gfx::Image::named(isPlaying ? kChapterPauseIcon : kChapterPlayIcon));
    // Both branches set the colour, because a reused cell may still carry the white disc of the
    // chapter that was playing.
    if (playing) playing->setBackgroundColor(isPlaying ? gfx::Color::whiteColor() : gfx::Color(1, 1, 1, 0));
}

void SearchViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
    // Comes before the checks, so a tap that leads nowhere does not leave the row selected.
    table.deselectRowAtIndexPath(indexPath, false);
    auto row = rowAt(indexPath.row);
    if (auto hit = std::dynamic_pointer_cast<SearchResponseHitsDO>(row)) {
        auto record = hit->hit();
        if (!record || !record->hasRights().value_or(false)) return;
        const std::string programId = record->programId().value_or("");
        const std::string seasonId = record->seasonId().value_or("");
        // Only with both ids can the series page be opened at the program itself. If either is
        // empty, the page is opened by the hit's element id alone.
        auto page = !programId.empty() && !seasonId.empty()
                        ? SeriesPageViewController::initWithSeriesId(record->seriesId().value_or(""), programId,
                                                                     seasonId)
                        : SeriesPageViewController::initWithSeriesId(record->elementId().value_or(""));
        if (auto nav = navigationController()) nav->pushViewController(page, true);
        return;
    }
    // Description and footer rows match neither cast, so a tap on them does nothing more.
    if (auto point = std::dynamic_pointer_cast<SearchHitIndexPointObject>(row)) playChapter(*point);
}

void SearchViewController::playChapter(const SearchHitIndexPointObject& point) {
    const auto& container = PlayerContainer::shared();
    // The same test that chose the row's icon, so a tap on a row with the pause mark pauses. A
    // chapter that is current but paused starts again from its beginning.
    if (isPlayingChapter(point)) {
        container->pause();
        return;
    }
    container->setRefuseToOpenFullScreen(true);
    // Plays from the chapter's own start time, unlike the play button of a hit row, which asks the
    // listening history.
    container->playProgramById(point.programId(), static_cast<float>(YoxFormat::parseISO8601Duration(point.startPoint())),
                               false);
}

// ---- VoiceOver

bool SearchViewController::accessibilityScroll(int direction) {
    auto table = tableView();
    return table && VoiceOverPaging::scroll(*table, direction);
}

// The scroll view passed in is not looked at: the status always describes the results table, and
// is empty when there is none.
std::string SearchViewController::accessibilityScrollStatusForScrollView(ui::ScrollView&) {
    auto table = tableView();
    return table ? VoiceOverPaging::status(*table) : std::string();
}

}  // namespace radio
