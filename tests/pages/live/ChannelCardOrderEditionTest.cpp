#include "pages/live/ChannelListViewController.h"

#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/RuntimeSettings.h"
#include "pages/live/ChannelListItemView.h"
#include "pages/live/FrontPageViewController.h"
#include "services/HistoryManager.h"

#include "net/HttpClient.h"
#include "ui/Button.h"
#include "ui/TableView.h"

#include "pages/live/LiveScreenFixture.h"

namespace radio {
namespace {

// The front page's channel list of each edition on the content service:
// a card played moves its row to the top.
class ChannelCardOrderEditionTest : public test::LiveScreenFixture {
protected:
    static std::shared_ptr<ChannelListViewController> list() {
        auto front = RootViewController::shared()->currentFrontPageViewController();
        return front ? front->channelListViewController() : nullptr;
    }
    static std::vector<std::string> rowIds() {
        std::vector<std::string> ids;
        for (const auto& row : list()->parentChannelEpgItems()) ids.push_back(row->channel()->channelId().value_or(""));
        return ids;
    }
    static ChannelListItemView* cardOf(const std::string& channelId) {
        auto page = list();
        const auto& rows = page->parentChannelEpgItems();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->channel()->channelId() != channelId) continue;
            auto& table = *page->tableView();
            table.scrollToRowAtIndexPath(ui::IndexPath{0, long(i)}, ui::TableViewScrollPosition::Top, false);
            table.layoutIfNeeded();
            auto cell = table.cellForRowAtIndexPath(ui::IndexPath{0, long(i)});
            return cell ? dynamic_cast<ChannelListItemView*>(cell->contentView()->viewWithTag(13)) : nullptr;
        }
        return nullptr;
    }
    bool waitForRows() {
        const bool rows = runUntil([] { return list() && !list()->parentChannelEpgItems().empty(); });
        // No channel-list answer under way lands between the steps below.
        return rows && net::HttpClient::shared()->waitUntilWorkerIdle(10);
    }
    // What the channel list's own player leaves: the full-screen player
    // closed, so that the next tap starts from the list again.
    void closePlayer() {
        RootViewController::shared()->dismissViewControllerAnimated(false);
        RootViewController::shared()->prepareForFullExitFullScreen();
        settle();
    }
};

TEST_F(ChannelCardOrderEditionTest, EachCardPlayedMovesItsRowToTheTop) {
    RuntimeSettings::setHasSelectedDistrict(true);
    ASSERT_TRUE(waitForRows());
    const auto start = rowIds();
    ASSERT_GE(start.size(), 3u);
    // From the bottom row up, with the play button and with the title;
    // the main channel's card plays the listener's district channel.
    for (const bool byTitle : {false, true}) {
        for (auto id = start.rbegin(); id != start.rend(); ++id) {
            auto* card = cardOf(*id);
            ASSERT_TRUE(card) << *id;
            card->pressedButton(byTitle ? card->titlePressButton().get() : card->playPressbutton().get());
            advance(1.1);
            settle();
            EXPECT_EQ(rowIds().front(), *id) << (byTitle ? "title of " : "play button of ") << *id;
            EXPECT_EQ(cardOf(*id), cardOf(rowIds().front())) << "the table shows the new order";
            closePlayer();
        }
    }
}

}  // namespace
}  // namespace radio
