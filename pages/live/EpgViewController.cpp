/*
 * Shows one channel's guide as a flat table and keeps fetching it while the screen is in use.
 * updateData requests the guide and arms a one-shot timer that calls it again; epgLoaded flattens
 * the answer into epgList_, from which the table's handlers read counts, cells and taps.
 * wasOnStack_ separates a screen not yet pushed from one that has been closed, which is what ends
 * the refreshes. The channel id must be set before the view loads, since both the logo and the
 * first request use it.
 */
#include "pages/live/EpgViewController.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/EpgDO.h"
#include "core/EpgEntryDO.h"
#include "core/YoxDateFormatter.h"
#include "services/EpgForChannelDayAPIService.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/YoxLogos.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/InterfaceFile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(EpgViewController, ui::ViewController,
    cls.connections()
        .outlet("tableView", &EpgViewController::tableView_)
        .outlet("cell", &EpgViewController::cell_)
        .outlet("titleCell", &EpgViewController::titleCell_);
)

namespace {

void setWidth(ui::View& view, double width) {
    gfx::Rect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

}  // namespace

std::shared_ptr<EpgViewController> EpgViewController::initWithChannelId(const std::string& channelId) {
    auto list = ui::ViewController::make<EpgViewController>();
    list->channelId_ = channelId;
    return list;
}

// A timer still pending is stopped with the screen.
EpgViewController::~EpgViewController() {
    if (refreshTimer_) refreshTimer_->invalidate();
}

double EpgViewController::pageWidth() { return ui::Screen::main()->bounds().width(); }

void EpgViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdge::None);
    setAutomaticallyAdjustsScrollViewInsets(false);
    if (auto table = tableView()) {
        // The empty footer leaves one row's height of clear space after the last entry.
        auto footer = ui::View::make(gfx::Rect(0, 0, 320, kRowHeight));
        footer->setBackgroundColor(gfx::Color::clear());
        table->setTableFooterView(footer);
        table->setBackgroundColor(gfx::Color::clear());
        // The handlers are stored in the table, which the controller's view holds, so they capture
        // the controller weakly to avoid a cycle. Each falls back to an empty result once it is
        // gone.
        std::weak_ptr<EpgViewController> weak = std::static_pointer_cast<EpgViewController>(sharedFromThis());
        table->number_of_sections = [](ui::TableView&) { return 1L; };
        table->number_of_rows_in_section = [weak](ui::TableView&, long) {
            auto self = weak.lock();
            return self ? long(self->epgList_.size()) : 0L;
        };
        table->height_for_row = [](ui::TableView&, ui::IndexPath) { return kRowHeight; };
        table->cell_for_row = [weak](ui::TableView&, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            auto self = weak.lock();
            return self ? self->cellForRow(path.row) : nullptr;
        };
        table->view_for_header_in_section = [weak](ui::TableView&, long) -> std::shared_ptr<ui::View> {
            auto self = weak.lock();
            return self ? self->tableHeader_ : nullptr;
        };
        // The height follows the header view, so having no header takes up no space.
        table->height_for_header_in_section = [weak](ui::TableView&, long) {
            auto self = weak.lock();
            return self && self->tableHeader_ ? self->tableHeader_->frame().height() : 0.0;
        };
        table->did_select_row = [weak](ui::TableView& tableView, ui::IndexPath path) {
            tableView.deselectRowAtIndexPath(path, false);
            if (auto self = weak.lock()) self->didSelectRow(path.row);
        };
    }
    setupNavigationBar();
    // Comes last, so the table's handlers are in place before an answer can trigger a reload.
    updateData();
}

void EpgViewController::setupNavigationBar() {
    auto container = ui::View::make(gfx::Rect(0, 0, 400, 30));
    logo_ = ui::View::make<ui::ImageView>(gfx::Rect(0, 0, 300, 30));
    logo_->setImage(YoxLogos::darkLogoForChannelId(channelId_));
    logo_->setContentMode(ui::ContentMode::ScaleAspectFit);
    // Stays hidden until updateLogo has placed it, so the logo is not seen jumping from its first
    // position.
    logo_->setHidden(true);
    container->addSubview(logo_);
    navigationItem().setTitleView(container);

    auto image = gfx::Image::named(kBackImage);
    // Keeps the image's own colours, which a bar button would otherwise replace with the tint
    // colour.
    if (image) image = image->withRenderingMode(gfx::Image::RenderingMode::AlwaysOriginal);
    std::weak_ptr<EpgViewController> weak = std::static_pointer_cast<EpgViewController>(sharedFromThis());
    auto backItem = ui::BarButtonItem::withImage(image, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock()) self->back();
    });
    backItem->setAccessibilityLabel(base::Bundle::main()->localizedString("radioguide.backbutton.accessibility"));
    navigationItem().setLeftBarButtonItem(backItem);

    base::RunLoop::main().after(kLogoDelay, weak, [weak] {
        if (auto self = weak.lock()) self->updateLogo();
    });
}

// Centres the logo by the page width, less a fixed shift: on a page 320 wide its x is 160 -
// kLogoShift. The height within the title view is unchanged.
void EpgViewController::updateLogo() {
    if (!logo_) return;
    logo_->setCenter({pageWidth() / 2 - kLogoShift, logo_->center().y});
    logo_->setHidden(false);
}

void EpgViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    auto* nav = navigationController();
    // Only the controller on top brings the bar back, so one that is covered does not change it
    // for another screen.
    if (nav && nav->visibleViewController().get() == this) nav->setNavigationBarHidden(false, true);
}

// Runs on entering and on leaving a parent. Having no navigation controller means closed only if
// there was one before.
void EpgViewController::didMoveToParentViewController(ui::ViewController* parent) {
    ui::ViewController::didMoveToParentViewController(parent);
    if (navigationController()) {
        wasOnStack_ = true;
    } else if (wasOnStack_ && refreshTimer_) {
        // Popped, or its stack replaced: no more refreshes.
        refreshTimer_->invalidate();
    }
}

void EpgViewController::back() {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool EpgViewController::isRefreshArmed() const { return refreshTimer_ && refreshTimer_->isValid(); }

// Fetches now and plans the next fetch. The first call comes from viewDidLoad, when the screen may
// not be on a stack yet, so a missing navigation controller alone does not stop it.
void EpgViewController::updateData() {
    if (navigationController()) {
        wasOnStack_ = true;
    } else if (wasOnStack_) {
        // The screen has been closed: the refreshes end here.
        return;
    }
    std::weak_ptr<EpgViewController> weak = std::static_pointer_cast<EpgViewController>(sharedFromThis());
    EpgForChannelDayAPIService::fetchEpgForChannel(
        channelId_, std::nullopt,
        [weak](const Records<EpgDO>& guides) {
            // The answer may come after the screen has gone, in which case it is dropped.
            if (auto self = weak.lock()) self->epgLoaded(guides);
        },
        [](const base::ErrorPtr&) {}, {});
    // The old timer is cancelled first, so an extra call to updateData restarts the wait instead
    // of starting a second chain. The new one is armed without waiting for the answer: a failed
    // request leaves the current rows in place and is followed by another after kRefreshInterval.
    if (refreshTimer_) refreshTimer_->invalidate();
    refreshTimer_ = base::Timer::singleShot(kRefreshInterval, std::weak_ptr<const void>(weak), [weak] {
        if (auto self = weak.lock()) self->updateData();
    });
}

// A given parent decides the type before the entry's own type is looked at, so a part is never
// shown as a heading. Only entries without a parent can become Compound or Plain.
EpgData EpgViewController::createDataFrom(const std::shared_ptr<EpgEntryDO>& entry,
                                          const std::shared_ptr<EpgEntryDO>& hasParentCompound,
                                          bool isLastCompoundChild) {
    EpgData data;
    data.entry = entry;
    data.parent = hasParentCompound;
    if (hasParentCompound)
        data.type = isLastCompoundChild ? EpgData::LastChild : EpgData::Child;
    else
        data.type = entry && entry->type() == "compound" ? EpgData::Compound : EpgData::Plain;
    return data;
}

// Turns the first guide into rows, each entry followed directly by its parts. A compound with
// parts A, B and C gives four rows: Compound, Child, Child, LastChild. An empty answer clears the
// table.
void EpgViewController::epgLoaded(const std::vector<std::shared_ptr<EpgDO>>& guides) {
    std::vector<EpgData> rows;
    if (!guides.empty() && guides.front()) {
        for (const auto& entry : guides.front()->entries()) {
            // Null entries are left out here, which lets the cell code use an entry without
            // checking it.
            if (!entry) continue;
            rows.push_back(createDataFrom(entry, nullptr, false));
            const auto children = entry->epgEntries();
            for (const auto& child : children)
                if (child) rows.push_back(createDataFrom(child, entry, child == children.back()));
        }
    }
    // The rows are swapped in as a whole before the reload, since the table reads them by index.
    epgList_ = std::move(rows);
    if (auto table = tableView()) table->reloadData();
}

// Makes a new cell from the interface file named by the identifier. Loading with this controller
// as owner fills the matching outlet; failing that, the file's first object is used, and then a
// bare cell, so the result is never null.
std::shared_ptr<ui::TableViewCell> EpgViewController::loadCell(const char* identifier) {
    // A reference, so that the load below fills the very slot read afterwards.
    auto& slot = std::string(identifier) == kTitleCellIdentifier ? titleCell_ : cell_;
    auto result = ui::InterfaceFile::load(identifier, this);
    auto made = slot;
    // Emptied at once so the controller does not hold on to the cell and the next load starts from
    // a clean slot.
    slot.reset();
    if (!made) made = std::dynamic_pointer_cast<ui::TableViewCell>(result.first());
    if (!made) made = std::make_shared<ui::TableViewCell>();
    // Files the cell under the name cellForRow asks for when it dequeues.
    made->setReuseIdentifier(identifier);
    setWidth(*made, pageWidth());
    return made;
}

// Headings and entries use different layouts and so separate reuse identifiers. A row outside the
// list gets a blank cell.
std::shared_ptr<ui::TableViewCell> EpgViewController::cellForRow(long row) {
    if (row < 0 || std::size_t(row) >= epgList_.size()) return std::make_shared<ui::TableViewCell>();
    const EpgData& data = epgList_[std::size_t(row)];
    auto table = tableView();
    if (data.type == EpgData::Compound) {
        auto cell = table ? table->dequeueReusableCell(kTitleCellIdentifier) : nullptr;
        if (!cell) cell = loadCell(kTitleCellIdentifier);
        decorateTitleCell(*cell, data.entry->title().value_or(""));
        return cell;
    }
    auto cell = table ? table->dequeueReusableCell(kCellIdentifier) : nullptr;
    if (!cell) cell = loadCell(kCellIdentifier);
    decorateCell(*cell, data);
    return cell;
}

void EpgViewController::decorateTitleCell(ui::TableViewCell& cell, const std::string& title) {
    cell.setSelectionStyle(ui::CellSelectionStyle::None);
    auto* container = cell.viewWithTag(kContainerTag);
    if (!container) return;
    setWidth(*container, pageWidth());
    if (auto* label = dynamic_cast<ui::Label*>(container->viewWithTag(kChildTitleTag))) label->setText(title);
}

// Fills a cell for a plain entry or a part. The cell may have shown another row before, so each
// marker is set to shown or hidden, never left as it was.
void EpgViewController::decorateCell(ui::TableViewCell& cell, const EpgData& data) {
    cell.setSelectionStyle(ui::CellSelectionStyle::None);
    auto* container = cell.viewWithTag(kContainerTag);
    if (!container) return;
    setWidth(*container, pageWidth());
    const auto& entry = *data.entry;
    const bool child = data.isChild();
    const bool plain = data.type == EpgData::Plain;
    auto show = [&](long tag, bool shown) {
        if (auto* v = container->viewWithTag(tag)) v->setHidden(!shown);
    };
    show(kTranscodedTag, entry.isTranscoded().value_or(false));
    show(kGroupTag, child);
    // Off for the last part: a LastChild row shows the group marker and line but not this one.
    show(kGroupNotLastTag, data.type == EpgData::Child);
    show(kGroupLineTag, child);
    show(kSingleTag, plain);
    show(kChildTitleTag, child);
    show(kPlainTitleTag, plain);
    // Children and plain entries have a title label each; any other type gets tag 0, which skips
    // the title.
    const long titleTag = child ? kChildTitleTag : plain ? kPlainTitleTag : 0;
    if (auto* label = titleTag ? dynamic_cast<ui::Label*>(container->viewWithTag(titleTag)) : nullptr) {
        label->setText(entry.title().value_or(""));
        // The height must be settled first, because alignTitle works from it.
        resizeTitle(*label);
        alignTitle(*label);
    }
    if (auto* time = dynamic_cast<ui::Label*>(container->viewWithTag(kTimeTag))) {
        // The actual start wins when it is present and not zero, the zero time counting as
        // unknown; otherwise the planned start is shown.
        const bool hasActual = entry.actualStart() && entry.actualStartNSDate().timeIntervalSince1970() != 0;
        time->setText(YoxDateFormatter::timeStringHHMM(hasActual ? entry.actualStartNSDate() : entry.plannedStartNSDate()));
    }
}

void EpgViewController::resizeTitle(ui::Label& label) {
    // Set before measuring, so that the height is that of two lines at most. The 10000 leaves the
    // height practically unbounded, and 3 points are added: text measured at 40 gives a label 43
    // high.
    label.setNumberOfLines(2);
    gfx::Rect frame = label.frame();
    frame.size.height = label.sizeThatFits({frame.width(), 10000}).height + 3;
    label.setFrame(frame);
}

void EpgViewController::alignTitle(ui::Label& label) {
    gfx::Rect frame = label.frame();
    // Centres the label with 3 points taken off the space: a label 43 high starts at (kRowHeight -
    // 46) / 2.
    frame.origin.y = (kRowHeight - frame.height() - 3) * 0.5;
    label.setFrame(frame);
}

// Opens the series page for a transcoded entry. Rows out of range, entries whose transcoded flag
// is unset or false and entries without a series id ignore the tap.
void EpgViewController::didSelectRow(long row) {
    if (row < 0 || std::size_t(row) >= epgList_.size()) return;
    const auto& entry = epgList_[std::size_t(row)].entry;
    if (!entry || !entry->isTranscoded().value_or(false)) return;
    const std::string seriesId = entry->seriesId().value_or("");
    // A series page needs a series to show.
    if (seriesId.empty()) return;
    // The page goes onto the root controller's stack, and nothing happens while there is none.
    if (const auto& nav = RootViewController::shared()->navigationController())
        nav->pushViewController(SeriesPageViewController::initWithSeriesId(seriesId), true);
}

}  // namespace radio
