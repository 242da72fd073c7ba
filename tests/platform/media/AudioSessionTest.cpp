/*
 * Exercises the media services that an application shares: the audio session, the remote command
 * center and the now-playing entry. Session setters return an error that tests false on success,
 * so EXPECT_FALSE on them means the call worked, whereas for the command center's send a false
 * result means nobody received the event. Interruptions travel through the notification center and
 * also act on players, and the order of those two effects is what the interruption test pins down.
 */
#include "media/AudioSession.h"
#include "media/NowPlayingInfoCenter.h"
#include "media/Player.h"
#include "media/RemoteCommandCenter.h"

#include "base/NotificationCenter.h"

#include "support/RadioTest.h"

namespace {

using media::AudioSession;

class AudioSessionTest : public radio::test::RadioTest {
protected:
    void TearDown() override {
        // Observers are registered under this fixture and their callbacks hold references to a
        // test's locals, so they are removed before the base class tears down; anything posted
        // from then on finds no callback.
        base::NotificationCenter::defaultCenter()->removeObserver(this);
        RadioTest::TearDown();
    }
};

TEST_F(AudioSessionTest, CategoryActivationAndBufferDurationAnswerWithErrorValues) {
    auto session = AudioSession::sharedInstance();
    EXPECT_FALSE(session->setCategory(AudioSession::CategoryPlayback));
    EXPECT_EQ(session->category(), "playback");
    auto bad = session->setCategory("karaoke");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->domain(), AudioSession::kErrorDomain);
    // A refused category leaves the earlier one in force, and the same holds for the refused
    // buffer duration below.
    EXPECT_EQ(session->category(), "playback");

    EXPECT_FALSE(session->setActive(true));
    EXPECT_TRUE(session->isActive());
    EXPECT_FALSE(session->setPreferredIOBufferDuration(900.0));
    EXPECT_EQ(session->preferredIOBufferDuration(), 900.0);
    EXPECT_TRUE(session->setPreferredIOBufferDuration(-1));
    EXPECT_EQ(session->preferredIOBufferDuration(), 900.0);
}

TEST_F(AudioSessionTest, InterruptionsReachObserversBeforeThePlayersStop) {
    auto session = AudioSession::sharedInstance();
    session->setActive(true);
    auto player = media::Player::make();
    player->play();
    std::vector<std::pair<int, float>> heard;  // type, and the player's rate then
    base::NotificationCenter::defaultCenter()->addObserver(
        this, AudioSession::InterruptionNotification,
        [&](const base::Notification& n) {
            EXPECT_EQ(n.object.get(), session.get());
            // The rate has to be read inside the callback: once beginInterruption returns it is
            // already 0, and the order could no longer be seen.
            heard.emplace_back(static_cast<int>(n.userInfo[AudioSession::kInterruptionTypeKey].integerValue()),
                               player->rate());
        });

    session->beginInterruption();
    EXPECT_EQ(player->rate(), 0);
    EXPECT_FALSE(session->isActive());
    EXPECT_TRUE(session->setActive(true));  // refused while interrupted
    session->endInterruption();
    EXPECT_EQ(player->rate(), 0);  // resuming is the application's business
    EXPECT_FALSE(session->setActive(true));
    // Only the beginning and the end are announced; neither the refused nor the accepted setActive
    // adds an entry.
    ASSERT_EQ(heard.size(), 2u);
    // A rate of 1 shows that the observer ran while the player was still playing, so an
    // application can note what to resume.
    EXPECT_EQ(heard[0], (std::pair<int, float>{AudioSession::InterruptionBegan, 1}));
    EXPECT_EQ(heard[1], (std::pair<int, float>{AudioSession::InterruptionEnded, 0}));
}

TEST_F(AudioSessionTest, RemoteEventsReachTheApplicationOnlyAfterItAskedForThem) {
    auto center = media::RemoteCommandCenter::shared();
    auto events = base::RemoteControlEvents::shared();
    std::vector<int> received;
    EXPECT_FALSE(center->send(base::RemoteControlEvent::Play));

    // The handler refers to the local vector, so endReceiving has to come before the vector goes
    // out of scope.
    events->beginReceiving([&](const base::RemoteControlEvent& e) { received.push_back(e.subtype); });
    for (int subtype : {100, 101, 102, 103, 104, 105}) {
        SCOPED_TRACE(subtype);
        EXPECT_TRUE(center->send(subtype));
    }
    // An event of another type is handed on as well. Its subtype is left at the default, which
    // accounts for the 0 at the end of the expected list.
    base::RemoteControlEvent touch;
    touch.type = base::RemoteControlEvent::Type::Touches;
    center->send(touch);
    events->endReceiving();
    // The handler is gone, so Pause is reported as undelivered and must not show up in the list.
    EXPECT_FALSE(center->send(base::RemoteControlEvent::Pause));
    EXPECT_EQ(received, (std::vector<int>{100, 101, 102, 103, 104, 105, 0}));
}

TEST_F(AudioSessionTest, TheNowPlayingEntryIsACopyOfWhatWasWritten) {
    auto center = media::NowPlayingInfoCenter::defaultCenter();
    EXPECT_TRUE(center->nowPlayingInfo().isAbsent());
    base::Value info = base::Value::dictionary();
    info.set(media::NowPlayingInfoCenter::kTitle, "Nyheter");
    info.set(media::NowPlayingInfoCenter::kPlaybackRate, 1.0);
    center->setNowPlayingInfo(info);
    // Changes the caller's value after it was handed over; the stored title must stay as it was.
    info.set(media::NowPlayingInfoCenter::kTitle, "changed later");
    auto stored = center->nowPlayingInfo();
    EXPECT_EQ(stored[media::NowPlayingInfoCenter::kTitle], base::Value("Nyheter"));
    // The same in the other direction: writing to the value read back must not reach the center's
    // own entry.
    stored.set(media::NowPlayingInfoCenter::kElapsedPlaybackTime, 12.0);
    EXPECT_FALSE(center->nowPlayingInfo().contains(media::NowPlayingInfoCenter::kElapsedPlaybackTime));
    // A default-constructed value clears the entry, so it reads as absent again, as at the start.
    center->setNowPlayingInfo(base::Value());
    EXPECT_TRUE(center->nowPlayingInfo().isAbsent());
}

}  // namespace
