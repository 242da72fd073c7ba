#include "rx/DisposeBag.h"
#include "rx/Observable.h"
#include "rx/Subject.h"
#include "rx/Timers.h"
#include "rx/Zip.h"

#include "base/RunLoop.h"
#include "platform/rx/Recorder.h"
#include "support/RadioTest.h"

#include <atomic>
#include <future>
#include <optional>
#include <thread>

namespace {

using rx::Observable;
using rx::test::Recorder;
using Strings = std::vector<std::string>;

class SubscriptionTest : public radio::test::RadioTest {};

TEST_F(SubscriptionTest, NothingAfterTheEndReachesTheSubscriberAndTheResourceIsReleasedOnce) {
    int released = 0;
    auto source = Observable<int>::create([&](rx::Observer<int> o) {
        o.onNext(1);
        o.onCompleted();
        o.onNext(2);
        o.onError(rx::test::error("late"));
        return rx::Disposable::create([&] { ++released; });
    });
    Recorder heard;
    auto subscription = heard.subscribe(source);
    subscription.dispose();
    EXPECT_EQ(heard.events, (Strings{"1", "|"}));
    EXPECT_EQ(released, 1);  // ended while subscribing: released at once, and only once
}

TEST_F(SubscriptionTest, DisposingStopsDeliveryAndReleasesTheSource) {
    std::optional<rx::Observer<int>> fed;
    int released = 0;
    auto source = Observable<int>::create([&](rx::Observer<int> o) {
        fed = o;
        return rx::Disposable::create([&] { ++released; });
    });
    Recorder heard;
    auto subscription = heard.subscribe(source);
    fed->onNext(1);
    auto copy = subscription;
    copy.dispose();
    fed->onNext(2);
    fed->onCompleted();
    subscription.dispose();

    EXPECT_EQ(heard.events, Strings{"1"});
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(fed->isStopped());
    EXPECT_TRUE(subscription.isDisposed());  // copies share one state
}

TEST_F(SubscriptionTest, ASubscriberMayDisposeOfItselfWhileHearingAValue) {
    rx::Subject<int> subject;
    std::vector<int> first, second;
    rx::Disposable self;
    self = subject.asObservable().subscribe([&](const int& v) {
        first.push_back(v);
        self.dispose();
    });
    subject.asObservable().subscribe([&](const int& v) { second.push_back(v); });
    subject.onNext(1);
    subject.onNext(2);
    EXPECT_EQ(first, std::vector<int>{1});
    EXPECT_EQ(second, (std::vector<int>{1, 2}));
}

TEST_F(SubscriptionTest, DroppingTheHandleKeepsTheSubscriptionAndABagEndsWhatItHolds) {
    rx::Subject<int> subject;
    std::vector<int> kept, bagged;
    subject.asObservable().subscribe([&](const int& v) { kept.push_back(v); });  // handle dropped
    {
        rx::DisposeBag bag;
        subject.asObservable().subscribe([&](const int& v) { bagged.push_back(v); }).disposedBy(bag);
        subject.onNext(1);
        bag.dispose();
        subject.onNext(2);
        subject.asObservable().subscribe([&](const int& v) { bagged.push_back(v * 10); }).disposedBy(bag);
        subject.onNext(3);
    }
    subject.onNext(4);
    EXPECT_EQ(kept, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(bagged, (std::vector<int>{1, 30}));
}

// Whatever a subscriber's callbacks hold is freed when the subscription
// can no longer hear anything: at its end, at its disposal, or when its
// source goes away. A reference cycle anywhere in a chain would keep it.
TEST_F(SubscriptionTest, SubscriptionsHoldNothingOnceTheyCanHearNoMore) {
    struct Probe {};
    auto chain = [](Observable<int> a, Observable<int> b) {
        return rx::zip(a.map([](int v) { return v + 1; }).filter([](const int&) { return true; }).delay(0.1),
                       b.takeUntil(Observable<int>::never()).take(10));
    };
    auto probeHeldBy = [](auto subscribe) {
        auto probe = std::make_shared<Probe>();
        std::weak_ptr<Probe> weak = probe;
        subscribe([probe](const auto&) {});
        return weak;
    };

    std::weak_ptr<Probe> sourceGone, disposed, ended;
    {
        rx::Subject<int> a, b;
        sourceGone = probeHeldBy([&](auto f) { chain(a.asObservable(), b.asObservable()).subscribe(f); });
        a.onNext(1);
        EXPECT_FALSE(sourceGone.expired());
    }
    rx::Subject<int> a, b;
    rx::Disposable handle;
    disposed = probeHeldBy([&](auto f) { handle = chain(a.asObservable(), b.asObservable()).subscribe(f); });
    rx::Disposable kept;
    ended = probeHeldBy([&](auto f) { kept = rx::interval(1.0).take(2).subscribe(f); });
    advance(0.5);
    EXPECT_FALSE(disposed.expired());
    EXPECT_FALSE(ended.expired());

    handle.dispose();
    advance(2.0);
    EXPECT_TRUE(sourceGone.expired());
    EXPECT_TRUE(disposed.expired());
    EXPECT_TRUE(ended.expired());  // although its handle is still held
    EXPECT_FALSE(a.hasObservers());
    EXPECT_EQ(base::RunLoop::main().scheduledTimerCount(), 0u);
}

TEST_F(SubscriptionTest, EventsSentFromAnotherThreadArriveOnTheMainLoopInOrder) {
    std::thread worker;
    auto source = Observable<int>::create([&](rx::Observer<int> o) {
        worker = std::thread([o] {
            for (int v = 1; v <= 3; ++v) o.onNext(v);
            o.onCompleted();
        });
        return rx::Disposable();
    });
    std::vector<int> values;
    bool allOnMain = true, done = false;
    source.subscribe(
        [&](const int& v) {
            allOnMain = allOnMain && base::RunLoop::isMainThread();
            values.push_back(v);
        },
        {}, [&] { done = true; });
    EXPECT_TRUE(runUntil([&] { return done; }));
    worker.join();
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(allOnMain);
}

TEST_F(SubscriptionTest, AnObserverLetGoOnAnotherThreadFreesTheCallbacksOnTheMainLoop) {
    struct Probe {
        std::atomic<bool>* destroyed;
        std::atomic<bool>* onMain;
        ~Probe() {
            onMain->store(base::RunLoop::isMainThread());
            destroyed->store(true);
        }
    };
    std::atomic<bool> destroyed = false, onMain = false;
    std::promise<void> subscribed;
    std::thread worker;
    auto source = Observable<int>::create([&](rx::Observer<int> o) {
        // Never sends; holds the only copy and lets it go once subscribed.
        worker = std::thread([o = std::move(o), go = subscribed.get_future()]() mutable { go.wait(); });
        return rx::Disposable();
    });
    {
        auto probe = std::shared_ptr<Probe>(new Probe{&destroyed, &onMain});
        source.subscribe([probe](const int&) {});
    }
    subscribed.set_value();
    worker.join();
    EXPECT_TRUE(runUntil([&] { return destroyed.load(); }));
    EXPECT_TRUE(onMain.load());
}

}  // namespace
