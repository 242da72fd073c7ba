#pragma once

#include "core/DiscoverSectionWrapper.h"

#include "base/Error.h"
#include "ui/IndexPath.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui {
class ScrollView;
class TableView;
class TableViewCell;
}  // namespace ui

namespace radio {

class DiscoverPlug;
class DiscoverSection;
class DiscoverSectionLookup;
class DiscoverSectionTableViewCell;
class ErrorView;
class ProgramDO;

// The editorial Discover page, the front page's third page: one row per
// section of the Discover answer, each a horizontal strip of tiles. The
// page loads the answer, hands each row its section (a looked-up one loads
// when its row is first shown), remembers where each strip was scrolled
// to, plays the episodes and opens the series and podcast pages the tiles
// ask for, and shows its error panel when the page or a section cannot be
// loaded.
class DiscoverViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(DiscoverViewController)
public:
    static constexpr const char* kDiscoverVerticalCellReuseIdentifier = "kDiscoverVerticalCellReuseIdentifier";
    static constexpr double kRowHeight = 400;
    static constexpr double kPlayDelay = 0.7;
    static constexpr double kOpenDelay = 0.2;
    static constexpr double kErrorPanelSide = 300;
    // The error panels' heading and try-again button, page and rows alike.
    static constexpr const char* kErrorHeadingIdentifier = "discoverErrorHeading";
    static constexpr const char* kTryAgainIdentifier = "discoverTryAgain";

    DiscoverViewController();
    ~DiscoverViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Loads the Discover answer; an answer of an earlier fetch that comes
    // after a later one started is dropped.
    void fetchData();
    // The front page asks whenever the page becomes the current one.
    virtual void updateContent();
    // How often the front page asked.
    int updateCount() const { return updateCount_; }

    void showError();
    void dismissError();

    // The table's answers.
    long numberOfRows() const;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath);
    void willDisplayCell(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void didEndDisplayingCell(ui::TableViewCell& cell, ui::IndexPath indexPath);
    // Shows the navigation bar while a finger pulls the page down on the
    // front page, hides it on any other scroll (not while VoiceOver runs).
    void scrollViewDidScroll(ui::ScrollView& scrollView);

    void setupOnPlayWithCell(DiscoverSectionTableViewCell& cell, const std::string& sectionTitle);
    void setupOnOpenSeriesWithCell(DiscoverSectionTableViewCell& cell, const std::string& sectionTitle);
    // Lays an error panel over one row; its try-again runs the block.
    void showErrorOnCell(DiscoverSectionTableViewCell& cell, const base::ErrorPtr& error, std::function<void()> onTryAgain);
    // The player's own programme pauses or resumes; a downloaded one plays
    // its file under the cover 0.7 s later; while casting a streamed one
    // plays at once; otherwise under the cover 0.7 s later.
    void playItemWithProgram(const ProgramDO& program);
    // The same order for a podcast episode plug, played as a podcast episode.
    void playPodcastEpisode(const DiscoverPlug& plug);

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<double>& offsets() const { return offsets_; }
    // Made on first use, then kept.
    const std::shared_ptr<ErrorView>& errorView();
    bool hasErrorView() const { return errorView_ != nullptr; }
    const std::optional<std::vector<DiscoverSectionWrapper>>& sections() const { return sections_; }

private:
    std::weak_ptr<DiscoverViewController> weakSelf();
    void setSections(std::vector<DiscoverSectionWrapper> sections);
    void handleAnswer(std::vector<DiscoverSectionWrapper> usable);
    void setupCellWithSection(DiscoverSectionTableViewCell& cell, const std::optional<DiscoverSection>& section);
    void setupCellWithLookup(const std::shared_ptr<DiscoverSectionTableViewCell>& cell,
                             const std::shared_ptr<DiscoverSectionLookup>& lookup);
    void openSeriesOrPodcast(const std::string& seriesOrPodcastId, long position, const std::optional<std::string>& title,
                             bool isPodcast, const std::string& sectionTitle);
    void setErrorTexts(ErrorView& panel) const;

    std::shared_ptr<ui::TableView> tableView_;
    std::vector<double> offsets_;
    std::shared_ptr<ErrorView> errorView_;
    std::optional<std::vector<DiscoverSectionWrapper>> sections_;
    // Counts the fetches started: only the latest one's answer is applied.
    unsigned fetchNumber_ = 0;
    int updateCount_ = 0;
    // Rows shown for an earlier list of sections, until the table lets go
    // of them: where they were scrolled to belongs to no row of the new list.
    std::set<const ui::TableViewCell*> staleRows_;
};

}  // namespace radio
