/*
 * Shows a section's title over a horizontally scrolling strip and turns its plugs into tiles.
 * configure() stores the plugs and the title, then setSection() connects the strip to this row and
 * reloads it. The strip calls back for counts, sizes and tiles, and cellForItemAtIndexPath() picks
 * the tile kind by plug type and gives it closures for its taps. Those closures pass the plug's
 * ids and position on to the row's own play and open callbacks. prepareForReuse() disconnects the
 * strip, so a reused row answers it again only after setSection().
 */
#include "Classes/Pages/Discover/DiscoverSectionTableViewCell.h"

#include "Classes/Pages/Discover/DiscoverEpisodeCollectionViewCell.h"
#include "Classes/Pages/Discover/DiscoverSeriesCollectionViewCell.h"
#include "Classes/Pages/Discover/EpisodeView.h"
#include "Classes/Pages/SeriesPage/PlayPauseIndicatorHelper.h"
#include "core/OvUtilLib.h"
#include "uikit/HexColor.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxLabel.h"

#include "base/TextCase.h"
#include "ui/CollectionView.h"
#include "ui/LayoutConstraint.h"

#include <algorithm>
#include <cctype>

namespace radio {

UI_DEFINE_VIEW_CLASS(DiscoverSectionTableViewCell, ui::TableViewCell)

namespace {

// Missing titles and titles without a title both come out as no value.
std::optional<std::string> titleOf(const std::optional<TitlesDO>& titles) {
    return titles ? titles->title() : std::nullopt;
}

// Upper case, letters outside ASCII included (the titles are Norwegian and Danish).
std::string upperCased(const std::string& text) { return base::TextCase::uppercased(text); }

}  // namespace

const gfx::EdgeInsets& DiscoverSectionTableViewCell::scrollViewContentInset() {
    static const gfx::EdgeInsets insets{0, 20, 0, 20};
    return insets;
}

std::optional<std::string> DiscoverSectionTableViewCell::playableIdForPlug(const DiscoverPlug& plug) {
    switch (plug.type().value()) {
    // A podcast episode needs no lookup, as its item id is already the one it plays by.
    case DiscoverPlugType::podcastEpisode: return plug.itemId();
    case DiscoverPlugType::episode: {
        // The plug's own item id is its series' id; the episode plays, and
        // is kept in the history, by the programme of its episode link.
        const auto& link = plug.links().episodeLink();
        // Without a link there is no fallback to the item id, which would name the series rather
        // than the programme.
        if (!link) return std::nullopt;
        // The programme is the last piece of the link: "a/b/c" gives "c". An empty last piece
        // counts as no id.
        auto last = OvUtilLib::split(*link, "/").back();
        if (last.empty()) return std::nullopt;
        return last;
    }
    default: break;
    }
    return std::nullopt;
}

// In a horizontal layout the line spacing is the gap between neighbouring tiles, so tiles of 300
// with a gap of 16 start at 0, 316, 632 and so on. The interitem spacing would apply to tiles
// stacked within one column.
DiscoverSectionTableViewCell::DiscoverSectionTableViewCell() : titleLabel_(ui::View::make<YoxLabelBold>()) {
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->minimumLineSpacing = kTileSpacing;
    layout->minimumInteritemSpacing = kTileSpacing;
    layout->scrollDirection = ui::CollectionViewScrollDirection::Horizontal;
    collectionView_ = ui::CollectionView::withLayout({}, layout);
}

DiscoverSectionTableViewCell::~DiscoverSectionTableViewCell() {
    // Stops a section lookup that is still running for a row that no longer exists.
    if (dataDisposable_) dataDisposable_->dispose();
}

std::weak_ptr<DiscoverSectionTableViewCell> DiscoverSectionTableViewCell::weakSelf() {
    return std::static_pointer_cast<DiscoverSectionTableViewCell>(sharedFromThis());
}

void DiscoverSectionTableViewCell::initWithFrame(const gfx::Rect& frame) {
    ui::TableViewCell::initWithFrame(frame);
    setup();
}

base::ErrorPtr DiscoverSectionTableViewCell::initWithCoder() {
    return base::Error::make("DiscoverSectionTableViewCell", 1, "init(coder:) has not been implemented");
}

void DiscoverSectionTableViewCell::setup() {
    // The row and its content have no background, so what lies behind them shows through. The row
    // must then not claim to be opaque.
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    contentView()->setBackgroundColor(std::nullopt);
    setSelectionStyle(ui::CellSelectionStyle::None);
    auto& content = *contentView();
    // Both views have to be in the content view before the constraints that tie them together are
    // activated.
    for (const std::shared_ptr<ui::View>& v :
         {std::static_pointer_cast<ui::View>(collectionView_), std::static_pointer_cast<ui::View>(titleLabel_)}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        content.addSubview(v);
    }
    SimpleAttributed::changeFontSizeWithNewSize(*titleLabel_, 12);
    titleLabel_->setTextColor(HexColor::initWithHexString("#323233"));
    titleLabel_->setAccessibilityTraits(ui::AccessibilityTraits::Header);
    // From the top: 32 points, the title, 12 points, then the strip down to the row's bottom. For
    // tiles of 341 the row therefore needs 32 + 12 + 341 = 385 points plus the title's height.
    ui::LayoutConstraint::activate({
        collectionView_->leftAnchor().constraintEqualTo(content.leftAnchor()),
        collectionView_->rightAnchor().constraintEqualTo(content.rightAnchor()),
        collectionView_->topAnchor().constraintEqualTo(titleLabel_->bottomAnchor(), 12),
        collectionView_->bottomAnchor().constraintEqualTo(content.bottomAnchor()),
        titleLabel_->leftAnchor().constraintEqualTo(content.leftAnchor(), 20),
        // The title spans the row: its spaced capitals have room up to the row's margin.
        titleLabel_->rightAnchor().constraintEqualTo(content.rightAnchor(), -20),
        titleLabel_->topAnchor().constraintEqualTo(content.topAnchor(), 32),
    });
    // The identifiers pair with the tile classes that cellForItemAtIndexPath() dequeues; a change
    // to one side has to be made on the other.
    collectionView_->registerClass<DiscoverEpisodeCollectionViewCell>(kDiscoverSectionEpisodeCellReuseIdentifier);
    collectionView_->registerClass<DiscoverSeriesCollectionViewCell>(kDiscoverSectionSeriesCellReuseIdentifier);
    collectionView_->setContentInset(scrollViewContentInset());
    collectionView_->setBackgroundColor(std::nullopt);
    collectionView_->setShowsHorizontalScrollIndicator(false);
}

// Makes this row the strip's data source. The row owns the strip, so the closures hold it weakly
// to avoid a cycle. If the row is gone they answer with no items, the standard tile size and no
// tile.
void DiscoverSectionTableViewCell::attachStrip() {
    auto weak = weakSelf();
    auto& strip = *collectionView_;
    strip.number_of_sections = [](ui::CollectionView&) { return 1L; };
    strip.number_of_items_in_section = [weak](ui::CollectionView&, long) {
        auto self = weak.lock();
        return self ? self->numberOfItemsInSection() : 0L;
    };
    strip.size_for_item = [weak](ui::CollectionView&, ui::IndexPath path) {
        auto self = weak.lock();
        return self ? self->sizeForItemAtIndexPath(path) : gfx::Size{kTileWidth, kTileHeight};
    };
    strip.cell_for_item = [weak](ui::CollectionView& s, ui::IndexPath path) -> std::shared_ptr<ui::CollectionViewCell> {
        auto self = weak.lock();
        return self ? self->cellForItemAtIndexPath(s, path) : nullptr;
    };
}

// Leaves the strip without a source, so it cannot ask a row waiting for reuse for tiles of its old
// section.
void DiscoverSectionTableViewCell::detachStrip() {
    auto& strip = *collectionView_;
    strip.number_of_sections = nullptr;
    strip.number_of_items_in_section = nullptr;
    strip.size_for_item = nullptr;
    strip.cell_for_item = nullptr;
}

void DiscoverSectionTableViewCell::setSection(std::optional<DiscoverSection> section) {
    section_ = std::move(section);
    // Comes before the reload because a reuse has cleared the sources, and the reload reads
    // through them. The tiles come from plugs_, not from section_, so calling setSection() alone
    // does not change which plugs are shown.
    attachStrip();
    collectionView_->reloadData();
}

void DiscoverSectionTableViewCell::configure(const DiscoverSection& section) {
    // The plugs must be in place before setSection(), whose reload counts and builds tiles from
    // them.
    plugs_ = section.knownPlugs();
    titleLabel_->setText(upperCased(section.title()));
    SimpleAttributed::setLetterSpacing(*titleLabel_, 1.0f);
    setSection(section);
}

gfx::Size DiscoverSectionTableViewCell::sizeForItemAtIndexPath(ui::IndexPath) const { return {kTileWidth, kTileHeight}; }

// Builds the action for a tap that opens a page. It is null when the plug names no series or
// podcast, and the tile then has nothing to call.
std::function<void()> DiscoverSectionTableViewCell::openCallback(const DiscoverPlug& plug, long position,
                                                                 const std::optional<std::string>& title,
                                                                 bool isPodcast) {
    const auto target = plug.seriesOrPodcastId();
    if (!target) return nullptr;
    auto weak = weakSelf();
    // The plug and title are captured by value, because a later configure() replaces plugs_ while
    // tiles may still hold this closure.
    return [weak, plug, target = *target, position, title, isPodcast] {
        auto self = weak.lock();
        if (!self) return;
        // The row's callback is looked up at the tap, so one set after the tile was built is still
        // used. The copy keeps it alive if the call replaces it.
        auto open = self->onOpenSeriesOrPodcast_;
        if (open) open(target, plug.itemId(), plug.seasonId(), position, title, isPodcast);
    };
}

std::shared_ptr<ui::CollectionViewCell> DiscoverSectionTableViewCell::cellForItemAtIndexPath(ui::CollectionView& strip,
                                                                                             ui::IndexPath indexPath) {
    // With three plugs, rows 0 to 2 pass and any other gives no tile. The sign is tested before
    // the cast, which would turn a negative row into a huge index.
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= plugs_.size()) return nullptr;
    const DiscoverPlug& plug = plugs_[std::size_t(indexPath.row)];
    const long row = indexPath.row;
    auto weak = weakSelf();
    switch (plug.type().value()) {
    case DiscoverPlugType::episode:
    case DiscoverPlugType::podcastEpisode: {
        auto tile = strip.dequeueReusableCell<DiscoverEpisodeCollectionViewCell>(kDiscoverSectionEpisodeCellReuseIdentifier,
                                                                                 indexPath);
        if (!tile) return nullptr;
        const bool isPodcast = plug.type() == DiscoverPlugType::podcastEpisode;
        std::optional<std::string> title;
        if (isPodcast) {
            // A plug without its record gives an unfilled tile with no callbacks set. The strip
            // still gets a tile for the row it counted.
            if (!plug.podcastEpisode()) return tile;
            tile->configure(*plug.podcastEpisode());
            title = titleOf(plug.podcastEpisode()->titles());
        } else {
            if (!plug.episode()) return tile;
            // Ring, indicator and play follow the episode's own programme.
            DiscoverEpisode episode = *plug.episode();
            // The id is changed on a copy, so the plug in plugs_ keeps its own. It must happen
            // before configure(), which starts following the player by this id.
            episode.setId(playableIdForPlug(plug));
            tile->configure(episode);
            // For an episode the open request carries the series' title, while a podcast episode
            // passes its own title.
            title = titleOf(episode.series().titles());
        }
        if (const auto id = playableIdForPlug(plug))
            tile->episodeView()->setPlayPauseIndicatorView(PlayPauseIndicatorHelper::createPlayPauseIndicatorFor(*id));
        // Play requests count from one: the first tile, row 0, reports position 1.
        tile->setOnPlay([weak, plug, row] {
            auto self = weak.lock();
            if (!self) return;
            auto play = self->onPlayItem_;
            if (play) play(plug, row + 1);
        });
        tile->setOnOpenSeries(openCallback(plug, row + 1, title, isPodcast));
        return tile;
    }
    case DiscoverPlugType::series:
    case DiscoverPlugType::podcast: {
        auto tile = strip.dequeueReusableCell<DiscoverSeriesCollectionViewCell>(kDiscoverSectionSeriesCellReuseIdentifier,
                                                                                indexPath);
        if (!tile) return nullptr;
        const bool isPodcast = plug.type() == DiscoverPlugType::podcast;
        std::optional<std::string> title;
        if (isPodcast) {
            if (!plug.podcast()) return tile;
            tile->configure(*plug.podcast());
            title = titleOf(plug.podcast()->titles());
        } else {
            if (!plug.series()) return tile;
            tile->configure(*plug.series());
            title = titleOf(plug.series()->titles());
        }
        // Here the row is passed as it is, so the first tile reports 0, unlike the episode tiles
        // above.
        tile->setOnOpenSeries(openCallback(plug, row, title, isPodcast));
        return tile;
    }
    case DiscoverPlugType::unknown: break;
    }
    return nullptr;
}

void DiscoverSectionTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    detachStrip();
    // An empty function rather than null, the same as the member's initial value.
    onOpenSeriesOrPodcast_ = [](const std::string&, const std::optional<std::string>&, const std::optional<std::string>&,
                                long, const std::optional<std::string>&, bool) {};
    // A section looked up for the old place must not arrive in the row once it shows another.
    if (dataDisposable_) {
        dataDisposable_->dispose();
        dataDisposable_.reset();
    }
    LoaderEnabled::removeLoader(*this);
    // The panel only leaves the view tree; errorView_ still points to it.
    if (errorView_) errorView_->removeFromSuperview();
}

}  // namespace radio
