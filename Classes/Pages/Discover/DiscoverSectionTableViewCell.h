#pragma once

#include "core/DiscoverPlug.h"
#include "core/DiscoverSection.h"

#include "gfx/Geometry.h"
#include "rx/Disposable.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class CollectionView;
class CollectionViewCell;
}  // namespace ui

namespace radio {

class YoxLabel;

// One row of the Discover page: the section's title above a horizontal
// strip of tiles, one per plug the application knows. A tap on a tile
// becomes a play request (episodes and podcast episodes) or an open request
// (every kind, when the plug names a series or podcast), carrying the
// tile's position in the strip.
class DiscoverSectionTableViewCell : public ui::TableViewCell {
    UI_VIEW_CLASS(DiscoverSectionTableViewCell)
public:
    static constexpr const char* kDiscoverSectionEpisodeCellReuseIdentifier = "kDiscoverSectionEpisodeCellReuseIdentifier";
    static constexpr const char* kDiscoverSectionSeriesCellReuseIdentifier = "kDiscoverSectionSeriesCellReuseIdentifier";
    static constexpr double kTileWidth = 300;
    static constexpr double kTileHeight = 341;
    static constexpr double kTileSpacing = 16;

    // Asked to play a plug: the plug and its 1-based position.
    using PlayItem = std::function<void(const DiscoverPlug& plug, long position)>;
    // Asked to open a series or podcast page: the series id or podcast
    // link, the plug's programme and season ids, the position (1-based for
    // episode tiles, 0-based for series and podcast tiles), a display title
    // and whether it is a podcast.
    using OpenSeriesOrPodcast =
        std::function<void(const std::string& seriesOrPodcastId, const std::optional<std::string>& programId,
                           const std::optional<std::string>& seasonId, long position,
                           const std::optional<std::string>& title, bool isPodcast)>;

    // The strip's content inset: 20 points before the first tile and after the last.
    static const gfx::EdgeInsets& scrollViewContentInset();

    // The id a plug's episode is played, followed and remembered by: a
    // podcast episode's own id, and for an episode the programme its
    // episode link names, which is what the page plays. None for the other
    // kinds, or without the link.
    static std::optional<std::string> playableIdForPlug(const DiscoverPlug& plug);

    DiscoverSectionTableViewCell();
    ~DiscoverSectionTableViewCell() override;
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    // The panel the page lays over a row whose section could not be loaded.
    const std::shared_ptr<ui::View>& errorView() const { return errorView_; }
    void setErrorView(std::shared_ptr<ui::View> view) { errorView_ = std::move(view); }
    // The page's subscription to a looked-up section for this row.
    const std::optional<rx::Disposable>& dataDisposable() const { return dataDisposable_; }
    void setDataDisposable(std::optional<rx::Disposable> disposable) { dataDisposable_ = std::move(disposable); }

    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<YoxLabel>& titleLabel() const { return titleLabel_; }
    const std::vector<DiscoverPlug>& plugs() const { return plugs_; }
    const std::optional<DiscoverSection>& section() const { return section_; }
    void setSection(std::optional<DiscoverSection> section);

    const PlayItem& onPlayItem() const { return onPlayItem_; }
    void setOnPlayItem(PlayItem action) { onPlayItem_ = std::move(action); }
    const OpenSeriesOrPodcast& onOpenSeriesOrPodcast() const { return onOpenSeriesOrPodcast_; }
    void setOnOpenSeriesOrPodcast(OpenSeriesOrPodcast action) { onOpenSeriesOrPodcast_ = std::move(action); }

    // Shows the section: its known plugs and its title in capitals.
    void configure(const DiscoverSection& section);

    // The strip's data source and layout delegate.
    long numberOfItemsInSection() const { return long(plugs_.size()); }
    gfx::Size sizeForItemAtIndexPath(ui::IndexPath indexPath) const;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& strip, ui::IndexPath indexPath);

    void prepareForReuse() override;

private:
    std::weak_ptr<DiscoverSectionTableViewCell> weakSelf();
    void setup();
    void attachStrip();
    void detachStrip();
    std::function<void()> openCallback(const DiscoverPlug& plug, long position, const std::optional<std::string>& title,
                                       bool isPodcast);

    std::shared_ptr<ui::View> errorView_;
    std::optional<rx::Disposable> dataDisposable_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<YoxLabel> titleLabel_;
    std::vector<DiscoverPlug> plugs_;
    PlayItem onPlayItem_ = [](const DiscoverPlug&, long) {};
    OpenSeriesOrPodcast onOpenSeriesOrPodcast_ = [](const std::string&, const std::optional<std::string>&,
                                                    const std::optional<std::string>&, long,
                                                    const std::optional<std::string>&, bool) {};
    std::optional<DiscoverSection> section_;
};

}  // namespace radio
