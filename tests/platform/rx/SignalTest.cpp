#include "rx/NotificationSignal.h"
#include "rx/ObservableProperty.h"
#include "rx/Signal.h"
#include "rx/SignalSubject.h"
#include "rx/Unit.h"

#include "base/NotificationCenter.h"
#include "base/Shared.h"
#include "platform/rx/Recorder.h"
#include "support/RadioTest.h"

#include <optional>

namespace {

using rx::test::Recorder;
using Strings = std::vector<std::string>;

class SignalTest : public radio::test::RadioTest {};

TEST_F(SignalTest, CreatedSignalSendsToEachSubscriberAndReleasesItsDisposable) {
    int subscriptions = 0, released = 0;
    std::optional<rx::Subscriber<std::string>> pending;
    auto image = rx::Signal<std::string>::createSignal([&](rx::Subscriber<std::string> s) {
        ++subscriptions;
        pending = s;
        return rx::Disposable::create([&] { ++released; });
    });
    Recorder first, second;
    first.subscribe(image);
    pending->sendNext("picture");
    pending->sendCompleted();
    auto cancelled = second.subscribe(image);
    cancelled.dispose();
    pending->sendNext("late");

    auto failing = rx::Signal<std::string>::createSignal([](rx::Subscriber<std::string> s) {
        s.sendError(rx::test::error("Unknown error"));
        s.sendCompleted();  // ignored after the error
        return rx::Disposable();
    });
    base::ErrorPtr failure;
    bool completed = false;
    failing.subscribeNext([](const std::string&) {}, [&](const base::ErrorPtr& e) { failure = e; },
                          [&] { completed = true; });

    EXPECT_EQ(subscriptions, 2);
    EXPECT_EQ(released, 2);
    EXPECT_EQ(first.events, (Strings{"picture", "|"}));
    EXPECT_TRUE(second.events.empty());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->domain(), "Unknown error");
    EXPECT_FALSE(completed);
}

TEST_F(SignalTest, SignalSubjectIsHotAndMapsLikeAStream) {
    rx::SignalSubject<rx::Unit> changed;
    changed.sendNext({});  // nobody hears it
    int count = 0;
    auto subscription = changed.asSignal().map([](const rx::Unit&) { return 1; }).subscribeNext([&](const int& v) {
        count += v;
    });
    changed.sendNext({});
    changed.sendNext({});
    subscription.dispose();
    changed.sendNext({});
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(changed.hasSubscribers());
}

struct Sender : base::Object {
    std::string className() const override { return "Sender"; }
};

TEST_F(SignalTest, NotificationSignalHearsPostsUntilDisposed) {
    auto player = std::make_shared<Sender>(), other = std::make_shared<Sender>();
    std::vector<std::string> heard, fromPlayer;
    auto any = rx::signalForNotification("PLAY_PAUSE_NOTIFICATION").subscribeNext([&](const base::Notification& n) {
        heard.push_back(n.userInfo["state"].stringValue());
    });
    rx::signalForNotification("PLAY_PAUSE_NOTIFICATION", player.get())
        .subscribeNext([&](const base::Notification& n) { fromPlayer.push_back(n.userInfo["state"].stringValue()); });
    auto& center = *base::NotificationCenter::defaultCenter();
    center.post("PLAY_PAUSE_NOTIFICATION", player, base::Value(base::Dictionary{{"state", base::Value("a")}}));
    center.post("PLAY_PAUSE_NOTIFICATION", other, base::Value(base::Dictionary{{"state", base::Value("b")}}));
    center.post("OTHER", player);
    any.dispose();
    center.post("PLAY_PAUSE_NOTIFICATION", player, base::Value(base::Dictionary{{"state", base::Value("c")}}));

    EXPECT_EQ(heard, (Strings{"a", "b"}));
    EXPECT_EQ(fromPlayer, (Strings{"a", "c"}));
    EXPECT_EQ(center.observerCount("PLAY_PAUSE_NOTIFICATION"), 1u);

    // The centre may go with the shared objects before the subscription does.
    auto survivor = rx::signalForNotification("N").subscribeNext([](const base::Notification&) {});
    base::Shared::resetAll();
    survivor.dispose();
}

TEST_F(SignalTest, ObservedPropertyStartsWithItsValueAndEndsWithItsOwner) {
    auto rate = std::make_unique<rx::ObservableProperty<double>>(0.0);
    Recorder values, changes, signal;
    auto text = [](double v) { return std::to_string(static_cast<int>(v * 10)); };
    values.subscribe(rate->values().map(text));
    changes.subscribe(rate->changes().map(text));
    signal.subscribe(rate->signal().map(text));
    rate->set(1.0);
    rate->set(1.0);  // a set of the same value is a change too
    EXPECT_DOUBLE_EQ(rate->get(), 1.0);
    auto later = rate->values();

    rate.reset();
    EXPECT_EQ(values.events, (Strings{"0", "10", "10", "|"}));
    EXPECT_EQ(changes.events, (Strings{"10", "10", "|"}));
    EXPECT_EQ(signal.events, values.events);

    Recorder afterOwner;
    afterOwner.subscribe(later.map(text));
    EXPECT_EQ(afterOwner.events, Strings{"|"});
}

TEST_F(SignalTest, ObservedPropertyFilteredToTheFirstMatchingValue) {
    // Waiting for an index to reach a page: at once when it is there already.
    rx::ObservableProperty<int> currentIndex(0);
    std::vector<int> reached;
    auto waitFor = [&](int page) {
        currentIndex.values().filter([page](const int& i) { return i == page; }).take(1).subscribe([&](const int& i) {
            reached.push_back(i);
        });
    };
    waitFor(0);
    waitFor(2);
    currentIndex.set(1);
    currentIndex.set(2);
    currentIndex.set(2);
    EXPECT_EQ(reached, (std::vector<int>{0, 2}));
}

}  // namespace
