#include "rx/Lifetime.h"
#include "rx/Observable.h"
#include "rx/SignalSubject.h"
#include "rx/Subject.h"
#include "rx/Timers.h"

#include "base/RunLoop.h"
#include "platform/rx/Recorder.h"
#include "support/RadioTest.h"

namespace {

using rx::test::Recorder;
using Strings = std::vector<std::string>;

class OwnerLifetimeTest : public radio::test::RadioTest {};

struct Tile {
    rx::Lifetime lifetime;
};

TEST_F(OwnerLifetimeTest, TakeUntilAWeakOwnerEndsAtTheFirstEventAfterTheOwnerDied) {
    auto tile = std::make_shared<Tile>();
    rx::Subject<int> playing;
    Recorder progress, changes;
    progress.subscribe(rx::interval(1.0).takeUntil(tile));
    changes.subscribe(playing.asObservable().takeUntil(tile));
    advance(2.0);
    playing.onNext(1);

    tile.reset();
    advance(1.0);  // the tick finds the owner gone: no value, and the timer stops
    playing.onNext(2);

    EXPECT_EQ(progress.events, (Strings{"0", "1", "|"}));
    EXPECT_EQ(changes.events, (Strings{"1", "|"}));
    EXPECT_EQ(base::RunLoop::main().scheduledTimerCount(), 0u);
    EXPECT_FALSE(playing.hasObservers());

    // An owner that is already gone: the source is never subscribed.
    int requests = 0;
    auto request = rx::Observable<int>::create([&](rx::Observer<int>) {
        ++requests;
        return rx::Disposable();
    });
    Recorder late;
    late.subscribe(request.takeUntil(std::weak_ptr<Tile>()));
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(late.events, Strings{"|"});
}

TEST_F(OwnerLifetimeTest, ALifetimeEndsItsSubscriptionsTheMomentItsOwnerGoes) {
    auto tile = std::make_shared<Tile>();
    rx::Subject<int> playing;
    rx::SignalSubject<rx::Unit> currentlyPlaying;
    Recorder stream;
    int signalled = 0;
    bool signalCompleted = false;
    stream.subscribe(playing.asObservable().takeUntil(tile->lifetime.ended()));
    currentlyPlaying.asSignal()
        .takeUntil(tile->lifetime.endedSignal())
        .subscribeNext([&](const rx::Unit&) { ++signalled; }, {}, [&] { signalCompleted = true; });
    playing.onNext(1);
    currentlyPlaying.sendNext({});
    auto ended = tile->lifetime.ended();

    tile.reset();
    EXPECT_EQ(stream.events, (Strings{"1", "|"}));
    EXPECT_TRUE(signalCompleted);
    EXPECT_EQ(signalled, 1);
    EXPECT_FALSE(playing.hasObservers());
    EXPECT_FALSE(currentlyPlaying.hasSubscribers());

    // Bound to a lifetime that has already ended: over at once.
    Recorder late;
    late.subscribe(playing.asObservable().takeUntil(ended));
    EXPECT_EQ(late.events, Strings{"|"});
    EXPECT_FALSE(playing.hasObservers());
}

}  // namespace
