#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"

#include "Classes/Pages/Discover/ErrorView.h"
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerViewController.h"
#include "Classes/Pages/SeriesPage/SegmentedSeasonPickerView.h"
#include "Classes/Pages/SeriesPage/SeriesMetaHeaderView.h"
#include "Classes/Pages/SeriesPage/SeriesPageContentViewProtocol.h"
#include "Classes/Pages/SeriesPage/SeriesSeasonContainerViewController.h"
#include "Classes/Pages/SeriesPage/StickyHeaderView.h"
#include "core/IllustrationDO.h"
#include "core/ProgramDO.h"
#include "core/SeasonDO.h"
#include "core/SeriesDO.h"
#include "core/WebImageDO.h"
#include "core/YoxDateFormatter.h"
#include "playback/ChromecastHelper.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "services/ImageService.h"
#include "services/PodcastAPIServiceRX.h"
#include "services/ProgramAPIServiceRX.h"
#include "services/SeriesAPIServiceRX.h"
#include "uikit/HexColor.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "cast/CastButton.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SeriesPageViewController, ui::ViewController)

namespace {

constexpr double kButtonSide = 40;
constexpr double kBackButtonCenterX = 23;
constexpr double kBackButtonCenterY = 50;
constexpr double kCastButtonRightInset = 13;
// The face-palm sequence before the error heading.
constexpr const char* kErrorEmoji = "\xF0\x9F\xA4\xA6\xE2\x80\x8D\xE2\x99\x80\xEF\xB8\x8F";

std::string localized(const char* key) { return base::Bundle::main()->localizedString(key); }

// Origin and size each to the nearest whole point.
gfx::Rect rounded(const gfx::Rect& r) {
    return gfx::Rect(std::round(r.x()), std::round(r.y()), std::round(r.width()), std::round(r.height()));
}

void setTop(ui::View& view, double top) {
    gfx::Rect f = view.frame();
    view.setFrame(gfx::Rect(f.x(), top, f.width(), f.height()));
}

void setHeight(ui::View& view, double height) {
    gfx::Rect f = view.frame();
    view.setFrame(gfx::Rect(f.x(), f.y(), f.width(), height));
}

void setWidth(ui::View& view, double width) {
    gfx::Rect f = view.frame();
    view.setFrame(gfx::Rect(f.x(), f.y(), width, f.height()));
}

double bottomOf(const ui::View& view) { return view.frame().y() + view.frame().height(); }

}  // namespace

// ---- Making the page

std::shared_ptr<SeriesPageViewController> SeriesPageViewController::initWithSeriesId(const std::string& seriesId) {
    auto page = ui::ViewController::make<SeriesPageViewController>();
    page->seriesId_ = seriesId;
    return page;
}

std::shared_ptr<SeriesPageViewController> SeriesPageViewController::initWithSeriesId(
    const std::string& seriesId, const std::optional<std::string>& selectProgramId,
    const std::optional<std::string>& selectSeasonId) {
    auto page = initWithSeriesId(seriesId);
    page->programId_ = selectProgramId;
    page->selectSeasonId_ = selectSeasonId;
    if (selectProgramId && selectSeasonId) page->preSelectedProgram_ = PreSelectedProgram{*selectProgramId, *selectSeasonId};
    return page;
}

std::shared_ptr<SeriesPageViewController> SeriesPageViewController::initWithProgramId(const std::string& programId) {
    auto page = ui::ViewController::make<SeriesPageViewController>();
    page->programId_ = programId;
    return page;
}

std::shared_ptr<SeriesPageViewController> SeriesPageViewController::initWithPodcastLink(
    const std::optional<std::string>& link) {
    auto page = ui::ViewController::make<SeriesPageViewController>();
    page->seriesId_ = link.value_or("");
    page->isPodcast_ = true;
    return page;
}

std::shared_ptr<SeriesPageViewController> SeriesPageViewController::initWithPodcast(PodcastDO podcast) {
    auto page = ui::ViewController::make<SeriesPageViewController>();
    page->isPodcast_ = true;
    page->podcastAtHand_ = true;
    // Shown as soon as the set-up has finished; the stream replays it.
    auto weak = page->weakSelf();
    page->isSetupSubject_.asObservable().take(1).subscribe(
        [weak, podcast = std::move(podcast)](const std::optional<bool>& done) {
            auto self = weak.lock();
            if (self && done.value_or(false)) self->setCurrentPodcastDO(podcast);
        });
    return page;
}

SeriesPageViewController::SeriesPageViewController()
    : scrollView_(ui::View::make<ui::ScrollView>()), backButton_(ui::Button::withType(ui::ButtonType::Custom)) {}

SeriesPageViewController::~SeriesPageViewController() = default;

std::weak_ptr<SeriesPageViewController> SeriesPageViewController::weakSelf() {
    return std::static_pointer_cast<SeriesPageViewController>(sharedFromThis());
}

const std::shared_ptr<ErrorView>& SeriesPageViewController::errorView() {
    if (!errorView_) errorView_ = ui::View::make<ErrorView>(gfx::Rect());
    return errorView_;
}

// ---- Life cycle

void SeriesPageViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setup();
}

void SeriesPageViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    updateContentSize();
}

void SeriesPageViewController::setup() {
    setNeedsStatusBarAppearanceUpdate();
    auto& root = *view();
    root.setAccessibilityIdentifier(kViewIdentifier);
    LoaderEnabled::addLoader(root);
    root.setBackgroundColor(HexColor::initWithHexString(kBackgroundColor));
    setupScrollView();
    root.addSubview(scrollView_);

    const double width = root.bounds().width();
    stickyHeaderView_ = ui::View::make<StickyHeaderView>(gfx::Rect(0, 0, width, stickyHeaderHeight()));
    scrollView_->addSubview(stickyHeaderView_);

    auto weak = weakSelf();
    metaHeaderView_ = createMetaHeaderView();
    scrollView_->addSubview(metaHeaderView_);
    metaHeaderView_->setOnContentHeightDidChange([weak](double height) {
        if (auto self = weak.lock()) self->metaHeaderHeightDidChange(height);
    });
    setHeight(*metaHeaderView_, metaHeaderView_->currentHeight());

    segmentedView_ = createSegmentedView();
    segmentedView_->setDidSelectIndex([weak](int index) {
        auto self = weak.lock();
        if (self && self->currentContentController_) self->currentContentController_->updateCurrentIndex(index);
    });
    scrollView_->addSubview(segmentedView_);

    root.addSubview(backButton_);
    setupBackButton();
    setupCastButton();
    scrollView_->bringSubviewToFront(stickyHeaderView_.get());
    setContentVisible(false);
    layoutHeaderViews();
    scrollView_->setContentSize(computeContentSize());
    subscribeToCurrentlyPlaying();
    makeRequest();
    scrollViewDidScroll(*scrollView_);
    isSetupSubject_.onNext(true);
}

void SeriesPageViewController::setupScrollView() {
    // The scroll view ends where the mini-player begins, so that the last
    // row scrolls clear of it and no row lies half hidden under its
    // buttons; it scrolls as far as a full-height view with the player's
    // height as its bottom inset would.
    const gfx::Size size = view()->bounds().size;
    const double player = PlayerContainer::shared()->heightOfPlayer();
    scrollView_->setFrame(gfx::Rect(0, 0, size.width, std::max(0.0, size.height - player)));
    scrollView_->setContentInset({0, 0, 0, 0});
    scrollView_->setScrollIndicatorInsets({0, 0, 0, 0});
    scrollView_->setAccessibilityIdentifier("series page");
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto weak = weakSelf();
    scrollView_->did_scroll = [weak](ui::ScrollView& s) {
        if (auto self = weak.lock()) self->scrollViewDidScroll(s);
    };
    scrollView_->did_end_decelerating = [weak](ui::ScrollView& s) {
        if (auto self = weak.lock()) self->scrollViewDidEndDecelerating(s);
    };
}

std::shared_ptr<SeriesMetaHeaderView> SeriesPageViewController::createMetaHeaderView() {
    return ui::View::make<SeriesMetaHeaderView>(gfx::Rect(0, 0, view()->bounds().width(), kMetaHeaderFirstHeight));
}

std::shared_ptr<SegmentedSeasonPickerView> SeriesPageViewController::createSegmentedView() {
    return ui::View::make<SegmentedSeasonPickerView>(gfx::Rect(0, 0, view()->bounds().width(), kSegmentedHeight));
}

void SeriesPageViewController::setupBackButton() {
    auto& button = *backButton_;
    button.setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::LayoutConstraint::activate({
        button.widthAnchor().constraintEqualToConstant(kButtonSide),
        button.heightAnchor().constraintEqualToConstant(kButtonSide),
        button.centerXAnchor().constraintEqualTo(view()->leftAnchor(), kBackButtonCenterX),
        button.centerYAnchor().constraintEqualTo(view()->topAnchor(), kBackButtonCenterY),
    });
    button.setImage(gfx::Image::named(kBackImageName), ui::ControlState::Normal);
    button.setAccessibilityLabel(localized(kBackAccessibilityKey));
    button.setAccessibilityIdentifier(kBackButtonIdentifier);
    auto weak = weakSelf();
    button.addTarget(this, [weak](ui::Control&) {
        auto self = weak.lock();
        if (!self) return;
        if (auto* navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
    }, ui::ControlEvent::TouchUpInside);
}

void SeriesPageViewController::setupCastButton() {
    castButton_ = ChromecastHelper::createChromecastButton();
    auto& button = *castButton_;
    view()->addSubview(castButton_);
    button.setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::LayoutConstraint::activate({
        button.widthAnchor().constraintEqualToConstant(kButtonSide),
        button.heightAnchor().constraintEqualToConstant(kButtonSide),
        button.rightAnchor().constraintEqualTo(view()->rightAnchor(), -kCastButtonRightInset),
        button.centerYAnchor().constraintEqualTo(backButton_->centerYAnchor()),
    });
}

void SeriesPageViewController::subscribeToCurrentlyPlaying() {
    auto weak = weakSelf();
    PlayerInterface::shared()->signalForCurrentlyPlayingChanged().takeUntil(lifetime_.endedSignal()).subscribeNext(
        [weak](const rx::Unit&) {
            auto self = weak.lock();
            if (self && self->currentContentController_) self->currentContentController_->reloadData();
        });
}

void SeriesPageViewController::setContentVisible(bool visible) {
    const double alpha = visible ? 1.0 : 0.0;
    if (currentContentController_)
        if (auto content = currentContentController_->contentView()) content->setAlpha(alpha);
    if (metaHeaderView_) metaHeaderView_->setAlpha(alpha);
    if (segmentedView_) segmentedView_->setAlpha(alpha);
}

// ---- Requests

void SeriesPageViewController::makeRequest() {
    const bool hasSeries = !seriesId_.empty();
    const bool hasProgram = programId_ && !programId_->empty();
    if (hasSeries && hasProgram) {
        fetchSeriesAndProgramDataWithSeriesId(seriesId_, *programId_);
    } else if (hasSeries && isPodcast_) {
        fetchPodcastDataWithLink(seriesId_);
    } else if (hasSeries) {
        fetchSeriesDataWithSeriesId(seriesId_);
    } else if (hasProgram) {
        fetchProgramWithProgramId(*programId_);
    } else if (!podcastAtHand_) {
        // A page without anything to ask for would wait for good: it says
        // so, and its try-again looks at the identifiers again.
        auto weak = weakSelf();
        lastRequest_ = [weak] {
            if (auto self = weak.lock()) self->makeRequest();
        };
        showErrorWithTryAgain(lastRequest_);
    }
}

void SeriesPageViewController::fetchSeriesDataWithSeriesId(const std::string& seriesId) {
    auto weak = weakSelf();
    lastRequest_ = [weak, seriesId] {
        if (auto self = weak.lock()) self->fetchSeriesDataWithSeriesId(seriesId);
    };
    SeriesAPIServiceRX::fetchSeries(seriesId, false)
        .takeUntil(lifetime_.ended())
        .subscribe(
            [weak](const std::shared_ptr<SeriesDO>& series) {
                if (auto self = weak.lock()) self->setCurrentSeriesDO(series);
            },
            [weak, retry = lastRequest_](const base::ErrorPtr&) {
                if (auto self = weak.lock()) self->showErrorWithTryAgain(retry);
            });
}

void SeriesPageViewController::fetchSeriesAndProgramDataWithSeriesId(const std::string& seriesId,
                                                                      const std::string& programId) {
    auto weak = weakSelf();
    lastRequest_ = [weak, seriesId, programId] {
        if (auto self = weak.lock()) self->fetchSeriesAndProgramDataWithSeriesId(seriesId, programId);
    };
    SeriesAPIServiceRX::fetchSeriesAndProgram(seriesId, programId)
        .takeUntil(lifetime_.ended())
        .subscribe(
            [weak](const std::pair<std::shared_ptr<SeriesDO>, std::shared_ptr<ProgramDO>>& answer) {
                auto self = weak.lock();
                if (!self) return;
                const auto& program = answer.second;
                if (program && program->seasonId() && program->programId())
                    self->preSelectedProgram_ = PreSelectedProgram{*program->programId(), *program->seasonId()};
                self->setCurrentSeriesDO(answer.first);
            },
            [weak, retry = lastRequest_](const base::ErrorPtr&) {
                if (auto self = weak.lock()) self->showErrorWithTryAgain(retry);
            });
}

void SeriesPageViewController::fetchProgramWithProgramId(const std::string& programId) {
    auto weak = weakSelf();
    lastRequest_ = [weak, programId] {
        if (auto self = weak.lock()) self->fetchProgramWithProgramId(programId);
    };
    ProgramAPIServiceRX::fetchProgram(programId, false)
        .takeUntil(lifetime_.ended())
        .subscribe(
            [weak, programId](const std::shared_ptr<ProgramDO>& program) {
                auto self = weak.lock();
                if (!self) return;
                // A record without its own id still opens on the programme
                // the page was asked for.
                const std::string id = program ? program->programId().value_or(programId) : programId;
                self->preSelectedProgram_ = PreSelectedProgram{id, std::string()};
                self->setCurrentSeriesDO(program ? SeriesDO::createMockObjectFromProgram(program) : nullptr);
            },
            [weak, retry = lastRequest_](const base::ErrorPtr&) {
                if (auto self = weak.lock()) self->showErrorWithTryAgain(retry);
            });
}

void SeriesPageViewController::fetchPodcastDataWithLink(const std::string& link) {
    auto weak = weakSelf();
    lastRequest_ = [weak, link] {
        if (auto self = weak.lock()) self->fetchPodcastDataWithLink(link);
    };
    PodcastAPIServiceRX::fetchPodcast(link)
        .takeUntil(lifetime_.ended())
        .subscribe(
            [weak](const PodcastDO& podcast) {
                if (auto self = weak.lock()) self->setCurrentPodcastDO(podcast);
            },
            [weak, retry = lastRequest_](const base::ErrorPtr&) {
                if (auto self = weak.lock()) self->showErrorWithTryAgain(retry);
            });
}

// ---- Content

void SeriesPageViewController::setCurrentSeriesDO(std::shared_ptr<SeriesDO> series) {
    currentSeriesDO_ = std::move(series);
    buildSeriesContent();
}

void SeriesPageViewController::setCurrentPodcastDO(std::optional<PodcastDO> podcast) {
    currentPodcastDO_ = std::move(podcast);
    buildPodcastContent();
}

void SeriesPageViewController::buildSeriesContent() {
    if (!segmentedView_) return;
    const auto series = currentSeriesDO_;
    // An answer without a series, or a series without its seasons list,
    // has nothing to show: the page says so instead of waiting for good.
    if (!series || !series->baseDictionary()["seasons"].isArray()) {
        if (lastRequest_) showErrorWithTryAgain(lastRequest_);
        return;
    }
    const auto seasons = series->seasonsWithPlayableContent();
    dismissError();
    setContentVisible(true);
    LoaderEnabled::dismissLoader(*view());

    auto pager = createSeasonsViewContainer();
    if (preSelectedProgram_)
        pager->setup(series, *preSelectedProgram_);
    else
        pager->setSeriesDO(series);

    const auto image = series->image();
    const auto largest = image ? image->largestImage() : nullptr;
    if (auto url = largest ? largest->imageUrl() : std::nullopt) downloadSeriesImage(*url);

    const std::string title = series->title().value_or("");
    stickyHeaderView_->setTitle(title);
    metaHeaderView_->setTitle(title);
    metaHeaderView_->setDescriptionText(series->seriesDescription().value_or(""));

    std::vector<std::string> titles;
    for (std::size_t i = 0; i < seasons.size(); ++i) {
        // A season without a name of its own is still one page of the pager.
        titles.push_back(YoxDateFormatter::titleForSeason(seasons[i], series).value_or(std::to_string(i + 1)));
    }
    if (titles.size() < 2) {
        setHeight(*segmentedView_, 0);
    } else {
        setHeight(*segmentedView_, kSegmentedHeight);
        segmentedView_->setTitles(titles);
        segmentedView_->setSelectedIndex(0);
    }
    if (!series->seasons().empty() && !preSelectedProgram_) pager->updateCurrentIndex(0);

    // The content of an earlier answer makes room for this one.
    if (currentContentController_)
        if (auto old = currentContentController_->contentView()) old->removeFromSuperview();
    // The page hands the offset down to the table, which moves its rows up
    // under the picker: the content shows only what lies below its top.
    pager->contentView()->setClipsToBounds(true);
    scrollView_->addSubview(pager->contentView());
    currentContentController_ = pager;
    scrollView_->bringSubviewToFront(stickyHeaderView_.get());
    layoutHeaderViews();
    updateContentSize();
    scrollViewDidScroll(*scrollView_);
}

void SeriesPageViewController::downloadSeriesImage(const std::string& url) {
    auto weak = weakSelf();
    ImageService::shared()
        ->downloadImage(url)
        .takeUntil(lifetime_.ended())
        .subscribe(
            [weak](const gfx::ImagePtr& image) {
                auto self = weak.lock();
                if (!self) return;
                if (auto header = self->stickyHeaderView_) {
                    ui::View::transition(header.get(), kImageTransitionDuration, ui::AnimationOptions::TransitionCrossDissolve,
                                         [header, image] { header->setImage(image); });
                }
                if (auto pager = std::dynamic_pointer_cast<SeriesSeasonContainerViewController>(
                        self->currentContentController_))
                    pager->setSeriesImage(image);
            },
            [weak](const base::ErrorPtr&) {
                auto self = weak.lock();
                if (self && self->stickyHeaderView_) LoaderEnabled::dismissLoader(*self->stickyHeaderView_);
            });
}

void SeriesPageViewController::buildPodcastContent() {
    if (!segmentedView_ || !currentPodcastDO_) return;
    const PodcastDO podcast = *currentPodcastDO_;
    dismissError();
    setContentVisible(true);
    LoaderEnabled::dismissLoader(*view());

    auto list = ui::ViewController::make<PodcastSeasonContainerViewController>();
    const auto& titles = podcast.titles();
    const std::string title = titles ? titles->title().value_or("") : "";
    stickyHeaderView_->setTitle(title);
    metaHeaderView_->setTitle(title);
    metaHeaderView_->setDescriptionText(titles ? titles->subtitle().value_or("") : "");
    setHeight(*segmentedView_, 0);

    auto weak = weakSelf();
    list->setOnContentHeightDidChange([weak](double) {
        if (auto self = weak.lock()) self->updateContentSize();
    });
    list->setupWithPodcast(podcast);
    setWidth(*list->contentView(), view()->bounds().width());

    if (currentContentController_)
        if (auto old = currentContentController_->contentView()) old->removeFromSuperview();
    currentContentController_ = list;
    list->contentView()->setClipsToBounds(true);
    scrollView_->addSubview(list->contentView());
    scrollView_->bringSubviewToFront(stickyHeaderView_.get());
    layoutHeaderViews();
    updateContentSize();
    scrollViewDidScroll(*scrollView_);

    // Asked for once the list exists, so that a cover answered at once
    // reaches it.
    if (const auto& url = podcast.imageUrlString()) downloadPodcastImage(*url);
}

void SeriesPageViewController::downloadPodcastImage(const std::string& url) {
    auto weak = weakSelf();
    ImageService::shared()
        ->downloadImage(url)
        .takeUntil(lifetime_.ended())
        .subscribe(
            [weak](const gfx::ImagePtr& image) {
                auto self = weak.lock();
                if (!self) return;
                if (auto list = std::dynamic_pointer_cast<PodcastSeasonContainerViewController>(
                        self->currentContentController_))
                    list->setMainPodcastImage(image);
                if (auto header = self->stickyHeaderView_) {
                    ui::View::transition(header.get(), kImageTransitionDuration, ui::AnimationOptions::TransitionCrossDissolve,
                                         [header, image] { header->setImage(image); });
                }
            },
            [weak](const base::ErrorPtr&) {
                auto self = weak.lock();
                if (self && self->stickyHeaderView_) LoaderEnabled::dismissLoader(*self->stickyHeaderView_);
            });
}

std::shared_ptr<SeriesSeasonContainerViewController> SeriesPageViewController::createSeasonsViewContainer() {
    auto pager = ui::ViewController::make<SeriesSeasonContainerViewController>();
    setWidth(*pager->view(), view()->bounds().width());
    auto weak = weakSelf();
    pager->setOnContentHeightDidChange([weak](double) {
        if (auto self = weak.lock()) self->updateContentSize();
    });
    pager->setOnIndexDidChange([weak](int index) {
        auto self = weak.lock();
        if (self && self->segmentedView_) self->segmentedView_->setSelectedIndex(index);
    });
    pager->setOnNeedsToFocusCellInContainerCurrentCenterAtIndex([weak](int row) {
        if (auto self = weak.lock()) self->scrollCurrentTableViewToIndex(row);
    });
    pager->setOnScroll([weak](double progress) {
        auto self = weak.lock();
        if (self && self->segmentedView_) self->segmentedView_->setSelectionIndicatorOffsetProgress(progress);
    });
    return pager;
}

// ---- Layout

double SeriesPageViewController::stickyHeaderHeightForWidth(double width) {
    return std::round(2 * width / kStickyHeaderAspectRatio) / 2;
}

double SeriesPageViewController::stickyHeaderHeight() const {
    return stickyHeaderHeightForWidth(isViewLoaded() ? const_cast<SeriesPageViewController*>(this)->view()->bounds().width()
                                                     : 0);
}

double SeriesPageViewController::thresholdForWhereTableViewShouldStartReceivingContentOffsetUpdates() const {
    return baseYPosOfSegmentedView_ - kMinimumHeightOfStickyHeader;
}

void SeriesPageViewController::layoutHeaderViews() {
    if (!stickyHeaderView_ || !metaHeaderView_ || !segmentedView_) return;
    const bool atTop = scrollView_->contentOffset().y == 0;
    setTop(*stickyHeaderView_, 0);
    if (atTop) {
        setTop(*metaHeaderView_, bottomOf(*stickyHeaderView_));
        metaHeaderView_->setFrame(rounded(metaHeaderView_->frame()));
    }
    setTop(*segmentedView_, bottomOf(*metaHeaderView_));
    segmentedView_->setFrame(rounded(segmentedView_->frame()));
    if (currentContentController_)
        if (auto content = currentContentController_->contentView()) setTop(*content, bottomOf(*segmentedView_));
    if (atTop) baseYPosOfSegmentedView_ = segmentedView_->frame().y();
}

double SeriesPageViewController::minimunContentHeight() const {
    // Where the picker rests: under the image header and the description,
    // or, once laid out, where it really is (the headers are placed on
    // whole points, which may take it half a point lower).
    double pickerTop = stickyHeaderHeight();
    if (metaHeaderView_) pickerTop += metaHeaderView_->currentHeight();
    pickerTop = std::max(pickerTop, baseYPosOfSegmentedView_);
    return scrollView_->frame().height() - scrollView_->contentInset().bottom + pickerTop -
           kMinimumHeightOfStickyHeader;
}

gfx::Size SeriesPageViewController::computeContentSize() const {
    double height = stickyHeaderHeight();
    if (metaHeaderView_) height += metaHeaderView_->frame().height();
    if (segmentedView_) height += segmentedView_->frame().height();
    if (currentContentController_) {
        height += currentContentController_->currentContentHeight();
        height = std::max(height, minimunContentHeight());
    }
    return {scrollView_->frame().width(), height};
}

void SeriesPageViewController::updateContentSize() {
    if (!isViewLoaded()) return;
    scrollView_->setContentSize(computeContentSize());
}

SeriesPageViewController::ScrollLayout SeriesPageViewController::scrollLayout(double y, double width, double baseY) {
    const double H = stickyHeaderHeightForWidth(width);
    ScrollLayout layout;
    if (y <= 0) {
        layout.header = gfx::Rect(0, y, width, H + std::abs(y));
        layout.titleVisibility = 0;
        return layout;
    }
    const double visible = H - y;
    layout.header = gfx::Rect(0, y, width, std::max(visible, kMinimumHeightOfStickyHeader));
    layout.titleVisibility =
        visible > kMinimumHeightOfStickyHeader
            ? 0
            : std::clamp((kTitleFadeDistance - visible) / kTitleFadeDistance, 0.0, 1.0);
    const double pickerY = std::max(layout.header.y() + layout.header.height(), baseY);
    layout.pickerY = pickerY;
    layout.contentOffsetY = pickerY - baseY;
    return layout;
}

void SeriesPageViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (!stickyHeaderView_ || !segmentedView_) return;
    const double y = scroll.contentOffset().y;
    const auto layout = scrollLayout(y, scroll.frame().width(), baseYPosOfSegmentedView_);
    stickyHeaderView_->setFrame(layout.header);
    stickyHeaderView_->setTitleVisibility(layout.titleVisibility);
    if (layout.pickerY) setTop(*segmentedView_, *layout.pickerY);
    if (!currentContentController_) return;
    if (layout.contentOffsetY) currentContentController_->setCurrentContentOffsetY(*layout.contentOffsetY);
    if (auto content = currentContentController_->contentView()) {
        const double top = bottomOf(*segmentedView_);
        setTop(*content, top);
        setHeight(*content, view()->bounds().height() - (top - scroll.contentOffset().y));
    }
}

void SeriesPageViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) { scrollViewDidScroll(scroll); }

void SeriesPageViewController::scrollCurrentTableViewToIndex(int index) {
    if (!currentContentController_) return;
    auto table = currentContentController_->currentTableView();
    if (!table) return;
    const double r = table->rectForRowAtIndexPath(ui::IndexPath::forRow(index, 0)).y();
    if (r <= 0 && scrollView_->contentOffset().y <= 0) return;
    scrollView_->setContentOffset({0, r + thresholdForWhereTableViewShouldStartReceivingContentOffsetUpdates()}, true);
}

void SeriesPageViewController::metaHeaderHeightDidChange(double height) {
    scrollView_->setContentOffset({0, 0}, false);
    if (metaHeaderView_) setHeight(*metaHeaderView_, height);
    layoutHeaderViews();
    updateContentSize();
}

// ---- The error panel

void SeriesPageViewController::showErrorWithTryAgain(std::function<void()> tryAgain) {
    auto& root = *view();
    LoaderEnabled::dismissLoader(root);
    if (stickyHeaderView_) LoaderEnabled::dismissLoader(*stickyHeaderView_);
    auto& panel = *errorView();
    if (panel.superview() != &root) root.addSubview(errorView_);
    panel.setHidden(false);
    panel.headerLabel()->setText(std::string(kErrorEmoji) + " " + localized(kErrorHeadingKey));
    panel.messageLabel()->setText(localized(kErrorMessageKey));
    panel.tryAgainButton()->setTitle(localized(kTryAgainKey), ui::ControlState::Normal);
    panel.tryAgainButton()->setAccessibilityIdentifier(kTryAgainIdentifier);
    if (!errorConstrained_) {
        // Constrained once: the panel stays in the view, hidden, between failures.
        errorConstrained_ = true;
        panel.setTranslatesAutoresizingMaskIntoConstraints(false);
        ui::LayoutConstraint::activate({
            panel.centerXAnchor().constraintEqualTo(root.centerXAnchor()),
            panel.centerYAnchor().constraintEqualTo(root.centerYAnchor()),
            panel.widthAnchor().constraintEqualToConstant(kErrorViewSide),
            panel.heightAnchor().constraintEqualToConstant(kErrorViewSide),
        });
    }
    root.bringSubviewToFront(errorView_.get());
    auto weak = weakSelf();
    panel.setOnTryAgain([weak, tryAgain = std::move(tryAgain)] {
        auto self = weak.lock();
        if (!self) return;
        LoaderEnabled::addLoader(*self->view());
        if (self->stickyHeaderView_) LoaderEnabled::addLoader(*self->stickyHeaderView_);
        self->dismissError();
        if (tryAgain) tryAgain();
    });
}

void SeriesPageViewController::dismissError() {
    if (!errorView_) return;
    errorView_->setHidden(true);
}

// ---- Accessibility

std::vector<SeriesPageViewController::AccessibilityEntry> SeriesPageViewController::myAccessibilityElements() const {
    std::vector<AccessibilityEntry> list;
    list.emplace_back(std::static_pointer_cast<ui::View>(backButton_));
    if (metaHeaderView_) {
        list.emplace_back(metaHeaderView_->title());
        list.emplace_back(metaHeaderView_->descriptionText());
    }
    if (segmentedView_) list.emplace_back(segmentedView_->titles());
    if (currentContentController_) {
        if (auto table = currentContentController_->currentTableView()) {
            auto elements = table->accessibilityElements();
            if (!elements.empty()) list.emplace_back(std::move(elements));
        }
    }
    return list;
}

long SeriesPageViewController::accessibilityElementCount() const { return long(myAccessibilityElements().size()); }

std::optional<SeriesPageViewController::AccessibilityEntry> SeriesPageViewController::accessibilityElementAtIndex(
    long index) const {
    auto list = myAccessibilityElements();
    if (index < 0 || std::size_t(index) >= list.size()) return std::nullopt;
    return list[std::size_t(index)];
}

}  // namespace radio
