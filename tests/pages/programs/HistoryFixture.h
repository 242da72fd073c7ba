#pragma once

#include "playback/PlaybackFixture.h"

#include "core/MediaElementDO.h"
#include "downloads/DownloadManager.h"
#include "downloads/OfflineMediaObject.h"
#include "pages/live/FrontPageViewController.h"
#include "pages/programs/HistoryListItemView.h"
#include "pages/programs/HistoryListTableViewCell.h"
#include "pages/programs/HistoryListViewController.h"
#include "services/ProgramDOHistoryEntry.h"
#include "shell/RadioNavigationController.h"

#include "base/Date.h"
#include "ui/AlertController.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include "support/Screen.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio::test {

// The history list as the front page shows it, its second page, with the
// playback engine and the content service behind it (PlaybackFixture) and
// the bundle's fonts; entries and downloaded items of the cases' own.
class HistoryFixture : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        registerBundleFonts();
        // As the start-up leaves the container: it has taken the facade.
        container->updatePlayProgress();
        advance(1);
    }

    static RadioNavigationController& nav() { return *RootViewController::shared()->navigationController(); }
    static std::shared_ptr<FrontPageViewController> front() {
        return RootViewController::shared()->currentFrontPageViewController();
    }
    // The front page's second page, on screen.
    std::shared_ptr<HistoryListViewController> showList() {
        auto page = front();
        EXPECT_TRUE(page && page->pages().size() == 3);
        if (!page || page->pages().size() != 3) return nullptr;
        page->goToPage(1);
        settle();
        return std::dynamic_pointer_cast<HistoryListViewController>(page->pages()[1]);
    }
    void settle() { advance(1.0); }

    // A programme of the listening history.
    static std::shared_ptr<ProgramDOHistoryEntry> entry(const std::string& id, const std::string& title,
                                                        const std::string& subtitle = "Onsdag 02.12.2026",
                                                        const std::string& seriesId = "samtalerommet",
                                                        const std::string& imageUrl = "") {
        auto e = std::make_shared<ProgramDOHistoryEntry>();
        e->setProgramId(id);
        e->setTitle(title);
        e->setSubtitle(subtitle);
        e->setSeriesId(seriesId);
        e->setImageUrl(imageUrl);
        return e;
    }
    // A downloaded item, started `minutesAgo` before the test's clock.
    std::shared_ptr<OfflineMediaObject> download(const std::optional<std::string>& id, const std::string& title,
                                                 double minutesAgo, const std::string& imagePath = "") {
        auto item = std::make_shared<OfflineMediaObject>();
        item->setId(id);
        item->setDownloadTimestamp(now().addingTimeInterval(-60 * minutesAgo));
        base::Dictionary element{{"title", title}, {"episodeNumberOrDate", "Episode 12"}};
        if (id) element.emplace("id", *id);
        item->setMediaElement(MediaElementDO::createFromDictionary(base::Value(std::move(element))));
        if (!imagePath.empty()) item->setFullImagePath(imagePath);
        return item;
    }
    static void setDownloads(DownloadManager::DownloadedObjects items) {
        DownloadManager::shared()->setDownloadedObjects(std::move(items));
    }

    // The row of a cell in view, and the titles a section's rows show.
    static std::shared_ptr<HistoryListItemView> row(HistoryListViewController& list, long section, long index) {
        list.tableView()->scrollToRowAtIndexPath({section, index}, ui::TableViewScrollPosition::None, false);
        auto cell = std::dynamic_pointer_cast<HistoryListTableViewCell>(
            list.tableView()->cellForRowAtIndexPath({section, index}));
        return cell ? cell->historyListItemView() : nullptr;
    }
    static std::vector<std::string> titles(HistoryListViewController& list, long section) {
        std::vector<std::string> out;
        auto& table = *list.tableView();
        for (long i = 1; i < table.numberOfRowsInSection(section); ++i) {
            auto r = row(list, section, i);
            out.push_back(r && r->title() ? r->title()->text() : "<no row>");
        }
        return out;
    }

    static std::shared_ptr<ui::AlertController> alertOnScreen() {
        auto alerts = ui::AlertController::presentedAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
};

}  // namespace radio::test
