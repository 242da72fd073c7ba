#pragma once

#include "pages/live/EpgData.h"

#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace base {
class Timer;
}
namespace ui {
class ImageView;
class Label;
class TableView;
class TableViewCell;
class View;
}  // namespace ui

namespace radio {

class EpgDO;
class EpgEntryDO;

// A plain list of one channel's broadcasts of the web service's default
// day: one row per guide entry and per part of a compound entry, with its
// start time and title, and a mark on programmes that exist on demand,
// whose rows open their series page. The list fetches again every 120 s
// while it stands on a navigation stack.
class EpgViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(EpgViewController)
public:
    static constexpr double kRowHeight = 70;
    static constexpr double kRefreshInterval = 120;
    static constexpr double kLogoDelay = 0.5;
    static constexpr double kLogoShift = 40;
    static constexpr const char* kCellIdentifier = "EpgCell";
    static constexpr const char* kTitleCellIdentifier = "EpgTitleCell";
    static constexpr const char* kBackImage = "icon_topbar_back_black_.png";
    // The tags of the row cells' elements.
    static constexpr long kContainerTag = 1000;
    static constexpr long kTranscodedTag = 11;
    static constexpr long kGroupTag = 3;
    static constexpr long kGroupNotLastTag = 4;
    static constexpr long kGroupLineTag = 7;
    static constexpr long kSingleTag = 5;
    static constexpr long kChildTitleTag = 1;
    static constexpr long kPlainTitleTag = 6;
    static constexpr long kTimeTag = 2;

    static std::shared_ptr<EpgViewController> initWithChannelId(const std::string& channelId);
    ~EpgViewController() override;

    void back();
    // Fetches the list and fetches again 120 s later, while on a stack.
    void updateData();
    void epgLoaded(const std::vector<std::shared_ptr<EpgDO>>& guides);
    static EpgData createDataFrom(const std::shared_ptr<EpgEntryDO>& entry,
                                  const std::shared_ptr<EpgEntryDO>& hasParentCompound, bool isLastCompoundChild);
    // At most two lines, as high as the text plus 3 points; placed in the row.
    static void resizeTitle(ui::Label& label);
    static void alignTitle(ui::Label& label);
    static double pageWidth();
    bool playerIsPlaying() const { return false; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void didMoveToParentViewController(ui::ViewController* parent) override;

    const std::string& channelId() const { return channelId_; }
    const std::vector<EpgData>& epgList() const { return epgList_; }
    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    const std::shared_ptr<ui::ImageView>& logoView() const { return logo_; }
    bool isRefreshArmed() const;

private:
    void setupNavigationBar();
    void updateLogo();
    std::shared_ptr<ui::TableViewCell> cellForRow(long row);
    std::shared_ptr<ui::TableViewCell> loadCell(const char* identifier);
    void decorateTitleCell(ui::TableViewCell& cell, const std::string& title);
    void decorateCell(ui::TableViewCell& cell, const EpgData& data);
    void didSelectRow(long row);

    std::string channelId_;
    std::vector<EpgData> epgList_;
    bool wasOnStack_ = false;
    std::shared_ptr<base::Timer> refreshTimer_;
    std::shared_ptr<ui::ImageView> logo_;

    std::weak_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::TableViewCell> cell_;
    std::shared_ptr<ui::TableViewCell> titleCell_;
    std::shared_ptr<ui::View> tableHeader_;
};

}  // namespace radio
