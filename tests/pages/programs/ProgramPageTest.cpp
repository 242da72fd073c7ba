#include "pages/live/GuideFixture.h"

#include "core/EpgDO.h"
#include "core/IndexPointDO.h"
#include "core/ProgramDO.h"
#include "pages/programs/ProgramTableViewController.h"
#include "pages/programs/ProgramViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"
#include "services/ChannelListManager.h"
#include "uikit/FeedbackView.h"

#include "base/DateFormatter.h"
#include "base/FileSystem.h"
#include "base/SystemConsole.h"
#include "cast/CastContext.h"
#include "cast/CastSimulation.h"
#include "cast/UIMediaController.h"
#include "gfx/Image.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/Touch.h"
#include "ui/TouchDriver.h"

#include "support/TableRows.h"

#include <fstream>

namespace radio {
namespace {

using test::Entry;
using test::TestHttpServer;
using Tags = ProgramTableViewController;

// The older programme page on the root's navigation stack, its programme
// answered by the loopback server, with the radio guide of the fixture for
// the rules that read the guide's open entry.
class ProgramPageTest : public test::GuideFixture {
protected:
    struct Point {
        std::string title;
        std::string startPoint;
        std::string id;
    };
    static std::vector<Point> threePoints() {
        return {{"Innledning", "PT0S", "p1-1"}, {"Intervjuet", "PT10M", "p1-2"}, {"Avslutning", "PT20M", "p1-3"}};
    }
    // The usage rights: the availability date (seconds from now), and the two flags; none leaves a field out.
    static base::Value rights(std::optional<double> from, std::optional<base::Value> hasRightsNow,
                              std::optional<base::Value> geoBlocked) {
        base::Dictionary d;
        if (from) d.emplace("availableFrom", jsonDate(base::Date::now().addingTimeInterval(*from)));
        if (hasRightsNow) d.emplace("hasRightsNow", *hasRightsNow);
        if (geoBlocked) d.emplace("isGeoBlocked", *geoBlocked);
        return d;
    }
    static base::Value available() { return rights(-3600, base::Value(true), base::Value(false)); }
    // A programme as the web service writes it, aired an hour ago.
    base::Value programme(const std::string& id, const base::Value& usage, const std::vector<Point>& points,
                          base::Dictionary more = {}) const {
        base::Array list;
        for (const auto& p : points) {
            base::Dictionary d{{"title", p.title}, {"startPoint", p.startPoint}};
            if (!p.id.empty()) d.emplace("id", p.id);
            list.push_back(d);
        }
        base::Dictionary d{{"id", id},
                           {"title", "Samtaler"},
                           {"episodeNumberOrDate", "02.12.2026"},
                           {"firstTimeTransmitted", base::Dictionary{{"actualTransmissionDate",
                                                                      jsonDate(now().addingTimeInterval(-3600))}}},
                           {"mediaAssetsOnDemand", base::Array{base::Dictionary{{"hlsUrl", "http://127.0.0.1/x.m3u8"}}}},
                           {"indexPoints", list}};
        if (!usage.isAbsent()) d.emplace("usageRights", usage);
        for (auto& [key, value] : more) d.insert_or_assign(key, value);
        return d;
    }
    void serve(const base::Value& record) {
        server.answer("/programs/" + record["id"].string().value_or(""),
                      TestHttpServer::Answer::json(record.toJSON().value_or("{}")));
    }
    // Opens the page on the programme and waits for its answer.
    std::shared_ptr<ProgramViewController> show(const std::string& id) {
        page = ProgramViewController::initWithProgramId(
            id, "Samtaler", [this](const std::shared_ptr<ProgramDO>& p) { backs.push_back(p); },
            [this](const std::shared_ptr<ProgramDO>& p) { loaded = p; });
        nav().pushViewController(page, false);
        advance(0.2);
        runUntil([&] { return loaded || list().noAnswer(); });
        advance(1);
        return page;
    }
    ProgramTableViewController& list() { return *page->tableViewController(); }
    ui::TableView& rowsTable() { return *list().tableView(); }
    long rows() { return rowsTable().numberOfRowsInSection(0); }
    std::shared_ptr<ui::TableViewCell> row(long r) {
        rowsTable().layoutIfNeeded();
        return rowsTable().cellForRowAtIndexPath({0, r});
    }
    ui::View* tagged(long r, long tag) { return row(r)->contentView()->viewWithTag(Tags::kContainerTag)->viewWithTag(tag); }
    std::string textOf(long r, long tag) { return dynamic_cast<ui::Label*>(tagged(r, tag))->text(); }
    gfx::ImagePtr iconOf(long r) { return dynamic_cast<ui::ImageView*>(tagged(r, Tags::kPlayIconTag))->image(); }
    // The message header's title and body, or nothing without one.
    std::vector<std::string> message() {
        std::vector<std::string> out;
        if (auto header = rowsTable().tableHeaderView())
            for (const auto& v : header->subviews())
                if (auto* label = dynamic_cast<ui::Label*>(v.get())) out.push_back(label->text());
        return out;
    }
    void tapRow(long r) { rowsTable().userSelectRow({0, r}); }

    // The player holds the programme from a local two-hour playlist, at the seconds.
    void playLocally(const std::string& id, float seconds) {
        const std::string path = base::FileSystem::join(home(), "programme.m3u8");
        std::ofstream(path) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:7200\n#EXT-X-MEDIA-SEQUENCE:0\n"
                               "#EXTINF:7200,\nseg0.mp3\n#EXT-X-ENDLIST\n";
        const auto& container = PlayerContainer::shared();
        const auto& controller = container->playerController();
        auto before = controller->currentPlayerItem();
        controller->setURL(*net::URL::fileURLWithPath(path), 0, false, {}, true, {});
        ASSERT_TRUE(runUntil([&] { return controller->currentPlayerItem() != before; }, 10));
        container->setCurrentProgramId(id);
        PlayerInterface::shared()->play();
        controller->seekToLocation(seconds);
        advance(0.1);
        controller->updateRangeStart();
    }
    // The guide's open entry: the guide of the channel with the entries, the
    // one at the row opened as a person would open it. The guide forgets it
    // when it shows again, so the page opens over what the row opened.
    void openGuideEntry(const std::vector<Entry>& entries, long r, const std::string& channelId = "yox1") {
        serveDay(entries, channelId);
        open(channel(channelId), entries.back().programId);
        table().userSelectRow({0, r});
        advance(1);
    }
    // The channel list the application last fetched holds the channel.
    static void channelListHolds(const std::string& channelId) {
        base::Value list = base::Value::array();
        list.append(base::Value(EpgDO::createFromDictionary(
            base::Dictionary{{"channel", base::Dictionary{{"id", channelId}, {"title", "Yox 1"}, {"hasEpg", true}}}})));
        ChannelListManager::shared()->setLatestData(list);
    }

    std::shared_ptr<ProgramViewController> page;
    std::shared_ptr<ProgramDO> loaded;
    std::vector<std::shared_ptr<ProgramDO>> backs;
};

TEST_F(ProgramPageTest, TheRightsDecideWhatTheListShows) {
    const auto yes = base::Value(true), no = base::Value(false), one = base::Value(1LL);
    struct Case {
        const char* name;
        base::Value usage;
        long rows;
        std::vector<std::string> message;
    } cases[] = {
        {"available", available(), 3, {}},
        {"rights given as numbers", rights(-60, one, base::Value(0LL)), 3, {}},
        {"geo-blocked", rights(-60, yes, one), 0,
         {"Beklager", "Dette programmet kan bare høres i Norge. Yox har ikke rett til å sende det utenfor landet. Du "
                      "finner mer hos Yox når du er hjemme igjen."}},
        {"rights ended", rights(-60, no, no), 0, {}},
        {"without hasRightsNow the rights have ended", rights(-60, std::nullopt, no), 0, {}},
        {"without isGeoBlocked it is not geo-blocked", rights(-60, yes, std::nullopt), 3, {}},
        {"not yet", rights(2 * 86400 + 7200, no, no), 0,
         {"Ikke klart til å høres ennå", "Ikke klart til å høres ennå\nProgrammet kan høres fra 04.12.2026, klokken 14:00."}},
        {"without a date it is not in the past", rights(std::nullopt, yes, no), 0,
         {"Ikke klart til å høres ennå", "Ikke klart til å høres ennå\nProgrammet kan høres fra ."}},
        {"without usage rights", base::Value(), 0,
         {"Ikke klart til å høres ennå", "Ikke klart til å høres ennå\nProgrammet kan høres fra ."}},
    };
    test::forEachRow(cases, [&](const Case& c) {
        loaded.reset();
        serve(programme("p1", c.usage, threePoints()));
        show("p1");
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(message(), c.message);
        EXPECT_FALSE(LoaderEnabled::getLoader(rowsTable())) << "the loader went";
        nav().popViewControllerAnimated(false);
        advance(1);
    });
}

TEST_F(ProgramPageTest, AProgrammeInLimboWithPointsIsListedAndOneWithoutGetsThePointOfItsTitle) {
    // The guide's open entry began 12000 s ago, beyond the 9900 s of buffer.
    openGuideEntry({{"p1", "Samtaler", -12000, 1800, true}, {"ON", "Nå", -600, 1800}}, 0);
    base::Dictionary noAssets{{"mediaAssetsOnDemand", base::Array{}}};
    serve(programme("p1", available(), threePoints(), noAssets));
    show("p1");
    ASSERT_TRUE(guide()->getOpenCellStartTime());
    EXPECT_NEAR(guide()->getOpenCellStartTime()->timeIntervalSince(now()), -12000 + 5, 5);
    EXPECT_TRUE(list().programIsInLimbo());
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(message().empty());
    nav().popViewControllerAnimated(false);

    // A programme answered without points has the one made from its title
    // (without an id): it is listed, in limbo or not.
    loaded.reset();
    serve(programme("p2", available(), {}, noAssets));
    show("p2");
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(textOf(0, Tags::kTitleTag), "Samtaler");
}

TEST_F(ProgramPageTest, TheRowsShowThePointsTheirStartsAndWhetherTheyPlay) {
    serve(programme("p1", available(), {{"Innledning", "PT0S", "a"}, {"Intervjuet", "PT10M5S", "b"},
                                        {"Avslutning", "PT1H2M3S", "c"}}));
    show("p1");
    ASSERT_EQ(rows(), 3);
    const std::vector<std::string> starts = {"00:00", "10:05", "1:02:03"};
    for (long r = 0; r < 3; ++r) {
        EXPECT_EQ(textOf(r, Tags::kStartTag), starts[std::size_t(r)]);
        EXPECT_EQ(tagged(r, Tags::kLineAboveTag)->isHidden(), r == 0) << "no line above the first";
        EXPECT_EQ(tagged(r, Tags::kLineBelowTag)->isHidden(), r == 2) << "no line below the last";
        EXPECT_TRUE(tagged(r, Tags::kMarkerTag)->isHidden());
        EXPECT_EQ(iconOf(r), gfx::Image::named(Tags::kPlayIcon));
    }
    // The point at the play position (10 s on) plays: its marker and the pause icon.
    playLocally("p1", 600);
    advance(2.1);
    EXPECT_FALSE(tagged(1, Tags::kMarkerTag)->isHidden());
    EXPECT_EQ(iconOf(1), gfx::Image::named(Tags::kPauseIcon));
    EXPECT_TRUE(tagged(0, Tags::kMarkerTag)->isHidden());

    // A point made from the live buffer (without an id) shows no start.
    auto buffered = ProgramDO::createFromDictionary(programme(
        "p1", available(), {{"Direkte", "PT0S", ""}}, {{"isInLiveBuffer", true}, {"liveBufferTransmissionChannel", "yox1"}}));
    auto cell = row(0);
    list().programUpdated(buffered);
    list().decorateCell(*cell, buffered->indexPoints().front());
    auto* container = cell->contentView()->viewWithTag(Tags::kContainerTag);
    EXPECT_TRUE(container->viewWithTag(Tags::kStartTag)->isHidden());
    // Without rights now, no marker, icon or lines.
    auto noRights = ProgramDO::createFromDictionary(programme("p1", rights(-60, base::Value(false), base::Value(false)),
                                                              threePoints()));
    list().programUpdated(noRights);
    list().decorateCell(*cell, noRights->indexPoints()[1]);
    for (long tag : {Tags::kMarkerTag, Tags::kPlayIconTag, Tags::kLineAboveTag, Tags::kLineBelowTag})
        EXPECT_TRUE(container->viewWithTag(tag)->isHidden()) << tag;
}

TEST_F(ProgramPageTest, TheCurrentPointLiesTenSecondsOnInWholeSeconds) {
    serve(programme("p1", available(), {{"Innledning", "PT0S", "a"}, {"Intervjuet", "PT10M5S", "b"}}));
    show("p1");
    struct Case {
        const char* name;
        float progress;
        const char* point;
    } cases[] = {
        {"605.9 s is truncated to 605, not beyond the start at 605", 595.9f, "Innledning"},
        {"606 s is beyond it", 596.0f, "Intervjuet"},
        {"10 s into the first point", 0.0f, "Innledning"},
    };
    test::forEachRow(cases, [&](const Case& c) {
        playLocally("p1", c.progress);
        list().updateCurrentIndexpoint();
        ASSERT_TRUE(list().currentIndexPoint());
        EXPECT_EQ(list().currentIndexPoint()->title(), std::optional<std::string>(c.point));
    });
}

TEST_F(ProgramPageTest, BackWorksEvenWhenGeoBlockedAndAPanToTheRightGoesBack) {
    // A page that cannot be left would hold the person on its message.
    serve(programme("p1", rights(-60, base::Value(true), base::Value(true)), threePoints()));
    show("p1");
    ASSERT_TRUE(list().programIsGeoBlocked());
    page->backPressed(nullptr);
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_EQ(backs[0], page->program());
    nav().popViewControllerAnimated(false);
    advance(1);

    backs.clear();
    loaded.reset();
    serve(programme("p2", available(), threePoints()));
    show("p2");

    // The page follows a finger to the right; let go beyond 30 points while
    // moving right, it goes back, short of that it slides home.
    auto& container = *page->tableViewContainer();
    struct Case {
        const char* name;
        gfx::Point from, to;
        double movedWhileDragging;
        std::size_t backs;
    } cases[] = {
        {"a short drag slides home", {100, 300}, {120, 300}, 20, 0},
        {"a drag to the left never moves the page", {200, 300}, {100, 300}, 0, 0},
        {"a drag that starts downwards is locked", {100, 300}, {100, 340}, 0, 0},
        {"a drag beyond 30 points goes back", {100, 300}, {200, 300}, 100, 1},
    };
    test::forEachRow(cases, [&](const Case& c) {
        auto touch = ui::TouchDriver::down(*window, c.from);
        const int steps = 5;
        for (int i = 1; i <= steps; ++i) {
            const double f = double(i) / steps;
            ui::TouchDriver::move(touch, {c.from.x + (c.to.x - c.from.x) * f, c.from.y + (c.to.y - c.from.y) * f}, 0.02 * i);
        }
        EXPECT_NEAR(container.frame().x(), c.movedWhileDragging, 1);
        ui::TouchDriver::up(touch, 0.02 * steps);
        advance(0.5);
        EXPECT_EQ(backs.size(), c.backs);
        EXPECT_FALSE(page->directionLockedOnDrag()) << "the lock goes with the finger";
        if (c.backs == 0) {
            EXPECT_EQ(container.frame().x(), 0);
        }
    });
}

TEST_F(ProgramPageTest, AFailedFetchShowsTheNoAnswerStatusAndTheLoopEndsWithThePage) {
    server.answer("/programs/gone", TestHttpServer::Answer::withStatus(500));
    show("gone");
    EXPECT_TRUE(list().noAnswer());
    EXPECT_FALSE(LoaderEnabled::getLoader(rowsTable())) << "no loader for good";
    nav().popViewControllerAnimated(false);

    loaded.reset();
    serve(programme("p1", available(), threePoints()));
    show("p1");
    EXPECT_TRUE(list().isRefreshing());
    nav().popViewControllerAnimated(false);
    advance(0.5);
    EXPECT_FALSE(list().isRefreshing());
}

TEST_F(ProgramPageTest, ATapPausesThePlayingPointSeeksTheLoadedProgrammeOrPlaysItFromThePoint) {
    serve(programme("p1", available(), threePoints()));
    show("p1");
    playLocally("p1", 600);
    advance(2.1);
    ASSERT_TRUE(list().playerIsPlaying(list().program()->indexPoints()[1]));
    tapRow(1);
    advance(0.2);
    EXPECT_FALSE(PlayerInterface::shared()->isPlaying()) << "the playing point pauses";
    EXPECT_FALSE(list().playerIsPlaying(list().program()->indexPoints()[1])) << "paused, no point plays";
    // Another point of the programme in the player: it seeks there.
    PlayerInterface::shared()->play();
    advance(0.1);
    tapRow(2);
    advance(0.1);
    PlayerContainer::shared()->playerController()->updateRangeStart();  // as the player's clock does
    EXPECT_NEAR(PlayerInterface::shared()->progressFromZeroInSeconds(), 1200, 1);

    // Another programme in the player: the point's start is the offset to play from.
    PlayerContainer::shared()->setCurrentProgramId("other");
    tapRow(2);
    EXPECT_TRUE(PlayerContainer::shared()->refuseToOpenFullScreen());
    EXPECT_EQ(ChromecastPlayer::shared()->castingOffset(), 1200);
}

TEST_F(ProgramPageTest, TheMorningRepeatCorrectionAppliesToAStartAtSevenLocalTime) {
    // The seconds from now back to the last time of day on the device's clock.
    const auto since = [&](int hour, int minute) {
        const auto clock = [&](const char* f) { return std::stoi(base::DateFormatter::fixedFormat(f).stringFromDate(now())); };
        double t = hour * 3600 + minute * 60 - (clock("H") * 3600 + clock("m") * 60 + clock("s"));
        if (t > -600) t -= 86400;
        return t - 5;  // the entry's actual start is 5 s after its planned one
    };
    struct Case {
        const char* name;
        int hour, minute;
        const char* title;
        float correction;
    } cases[] = {
        {"07:00 local", 7, 0, RadioGuideTableViewController::kMorningShowTitle, -7200.0f},
        {"07:40 local", 7, 40, RadioGuideTableViewController::kMorningShowTitle, -7200.0f},
        {"12:07: minutes of 07 are not the hour", 12, 7, RadioGuideTableViewController::kMorningShowTitle, 0.0f},
        {"06:59 local", 6, 59, RadioGuideTableViewController::kMorningShowTitle, 0.0f},
        {"another programme at 07:00", 7, 0, "Samtaler", 0.0f},
    };
    test::forEachRow(cases, [&](const Case& c) {
        loaded.reset();
        openGuideEntry({{"p1", c.title, since(c.hour, c.minute), 1800, true}, {"ON", "Nå", -300, 1800}}, 0);
        ASSERT_TRUE(guide()->getOpenCellStartTime());
        serve(programme("p1", available(), threePoints(), {{"title", c.title}}));
        show("p1");
        EXPECT_EQ(list().repeatCorrection(), c.correction);
        EXPECT_EQ(guide()->playingRepeat(), c.correction != 0 ? 1 : 0);
        nav().popViewControllerAnimated(false);
        advance(1);
    });
}

TEST_F(ProgramPageTest, TheListScrollsToThePlayingPointOnlyThirtySecondsAfterADrag) {
    std::vector<Point> points;
    for (int i = 0; i < 20; ++i)
        points.push_back({"Del " + std::to_string(i + 1), "PT" + std::to_string(i * 5) + "M", "d" + std::to_string(i)});
    serve(programme("p1", available(), points));
    show("p1");
    playLocally("p1", 15 * 300 + 60);  // in the sixteenth point
    advance(10);
    EXPECT_EQ(rowsTable().contentOffset().y, 0) << "no drag yet: it never moves by itself";
    EXPECT_FALSE(list().lastScrollDate());

    ASSERT_TRUE(ui::TouchDriver::drag(rowsTable(), {100, 300}, {100, 260}, 0.1, 5));
    ASSERT_TRUE(list().lastScrollDate());
    advance(4);  // the flick's deceleration ends
    const double left = rowsTable().contentOffset().y;
    advance(24);
    EXPECT_EQ(rowsTable().contentOffset().y, left) << "within 30 s of the drag it stays";
    advance(6);
    const double middle = 15 * 70 + 35 - rowsTable().bounds().height() / 2;
    EXPECT_NEAR(rowsTable().contentOffset().y, middle, 1) << "the playing row in the middle";
}

TEST_F(ProgramPageTest, APointOfTheLiveBufferPlaysTheChannelFiftyFiveSecondsAfterTheEntryStarted) {
    // The guide's open entry began 1000 s ago, well within the buffer; the
    // programme has no recording yet, so its one point (from its title,
    // without an id) plays from the channel's buffer.
    openGuideEntry({{"p1", "Samtaler", -1000, 1800, true}, {"ON", "Nå", 800, 1800}}, 0);
    channelListHolds("yox1");
    base::Dictionary live{{"mediaAssetsOnDemand", base::Array{}}, {"isInLiveBuffer", true},
                          {"liveBufferTransmissionChannel", "yox1"}};
    serve(programme("p1", available(), {}, live));
    show("p1");
    ASSERT_EQ(rows(), 1);
    EXPECT_TRUE(tagged(0, Tags::kStartTag)->isHidden()) << "a point of the buffer shows no start";
    tapRow(0);
    const auto& container = PlayerContainer::shared();
    // The entry's actual start is 5 s after its planned one; the page has
    // been open for a few seconds since.
    const double start = guide()->getOpenCellStartTime()->timeIntervalSince(now());
    EXPECT_EQ(container->playerStartOffset(), float(static_cast<long long>(start) + 55));
    EXPECT_NEAR(container->playerStartOffset(), -1000 + 5 + 55, 5);
    EXPECT_TRUE(container->refuseToOpenFullScreen());
}

}  // namespace
}  // namespace radio
