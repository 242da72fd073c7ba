#include "rx/Observable.h"
#include "rx/ReplaySubject.h"
#include "rx/Subject.h"
#include "rx/Zip.h"

#include "platform/rx/Recorder.h"
#include "support/RadioTest.h"

#include <functional>

namespace {

using rx::Observable;
using rx::test::Recorder;
using Strings = std::vector<std::string>;

class OperatorTest : public radio::test::RadioTest {};

std::string str(int v) { return std::to_string(v); }

// One row: a stream built from two subjects a and b, a script of what the
// subjects send ("a1" a value, "a|" completion, "a!" an error of domain
// "a"), what the subscriber hears, and whether a is still subscribed after.
struct OperatorCase {
    const char* name;
    std::function<Observable<std::string>(Observable<int> a, Observable<int> b)> build;
    Strings script;
    Strings heard;
    bool aObservedAfter;
};

TEST_F(OperatorTest, OperatorBehaviours) {
    const std::vector<OperatorCase> cases = {
        {"map transforms each value and passes the end",
         [](auto a, auto) { return a.map([](int v) { return str(v * 10); }); },
         {"a1", "a2", "a|"}, {"10", "20", "|"}, false},
        {"map passes an error", [](auto a, auto) { return a.map(str); }, {"a1", "a!", "a2"}, {"1", "!a"}, false},
        {"filter keeps the matching values",
         [](auto a, auto) { return a.filter([](const int& v) { return v % 2 == 1; }).map(str); },
         {"a1", "a2", "a3"}, {"1", "3"}, true},
        {"take ends after its count and lets the source go", [](auto a, auto) { return a.take(2).map(str); },
         {"a1", "a2", "a3"}, {"1", "2", "|"}, false},
        {"take 0 completes without subscribing the source", [](auto a, auto) { return a.take(0).map(str); },
         {"a1"}, {"|"}, false},
        {"take passes an earlier end", [](auto a, auto) { return a.take(5).map(str); }, {"a1", "a|"}, {"1", "|"},
         false},
        {"takeUntil ends at the trigger's first value", [](auto a, auto b) { return a.takeUntil(b).map(str); },
         {"a1", "b7", "a2"}, {"1", "|"}, false},
        {"takeUntil ignores the trigger's completion", [](auto a, auto b) { return a.takeUntil(b).map(str); },
         {"a1", "b|", "a2"}, {"1", "2"}, true},
        {"takeUntil fails with the trigger's error", [](auto a, auto b) { return a.takeUntil(b).map(str); },
         {"a1", "b!", "a2"}, {"1", "!b"}, false},
        {"zip pairs in order, holding the side that comes first",
         [](auto a, auto b) { return rx::zip(a, b).map(rx::test::text<int, int>); },
         {"a1", "a2", "b10", "a3", "b20", "b30"}, {"(1,10)", "(2,20)", "(3,30)"}, true},
        {"zip fails with either side's error and emits nothing held",
         [](auto a, auto b) { return rx::zip(a, b).map(rx::test::text<int, int>); },
         {"a1", "b!", "a2", "b2"}, {"!b"}, false},
        {"zip completes once a finished side has nothing left waiting",
         [](auto a, auto b) { return rx::zip(a, b).map(rx::test::text<int, int>); },
         {"a1", "a2", "a|", "b10", "b20", "b30"}, {"(1,10)", "(2,20)", "|"}, false},
        {"zip with a side that ends empty completes at once",
         [](auto a, auto b) { return rx::zip(a, b).map(rx::test::text<int, int>); },
         {"b|", "a1"}, {"|"}, false},
        {"just sends its value, then completes",
         [](auto, auto) { return Observable<std::string>::just("x"); }, {}, {"x", "|"}, false},
        {"error fails at once", [](auto, auto) { return Observable<std::string>::error(rx::test::error("e")); },
         {}, {"!e"}, false},
        {"chained operators compose",
         [](auto a, auto b) {
             return a.filter([](const int& v) { return v > 1; }).map([](int v) { return v * 2; }).take(2).takeUntil(b).map(str);
         },
         {"a1", "a2", "a3", "a4"}, {"4", "6", "|"}, false},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rx::Subject<int> a, b;
        Recorder heard;
        heard.subscribe(c.build(a.asObservable(), b.asObservable()));
        for (const auto& step : c.script) {
            const auto& subject = step[0] == 'a' ? a : b;
            auto what = step.substr(1);
            if (what == "|")
                subject.onCompleted();
            else if (what == "!")
                subject.onError(rx::test::error(step.substr(0, 1)));
            else
                subject.onNext(std::stoi(what));
        }
        EXPECT_EQ(heard.events, c.heard);
        EXPECT_EQ(a.hasObservers(), c.aObservedAfter);
    }
}

TEST_F(OperatorTest, SubjectIsHotAndHandsItsEndToLateSubscribers) {
    rx::Subject<int> subject;
    Recorder early, late, afterEnd;
    early.subscribe(subject.asObservable());
    subject.onNext(1);
    late.subscribe(subject.asObservable());
    subject.onNext(2);
    subject.onError(rx::test::error("x"));
    subject.onNext(3);
    afterEnd.subscribe(subject.asObservable());

    EXPECT_EQ(early.events, (Strings{"1", "2", "!x"}));
    EXPECT_EQ(late.events, (Strings{"2", "!x"}));
    EXPECT_EQ(afterEnd.events, Strings{"!x"});
    EXPECT_FALSE(subject.hasObservers());
}

TEST_F(OperatorTest, ReplaySubjectReplaysItsBufferThenTheEnd) {
    rx::ReplaySubject<int> one(1), two(2);
    Recorder beforeAny;
    beforeAny.subscribe(one.asObservable());
    for (int v : {1, 2, 3}) {
        one.onNext(v);
        two.onNext(v);
    }
    Recorder lateOne, lateTwo;
    lateOne.subscribe(one.asObservable());
    lateTwo.subscribe(two.asObservable());
    one.onNext(4);
    EXPECT_EQ(beforeAny.events, (Strings{"1", "2", "3", "4"}));
    EXPECT_EQ(lateOne.events, (Strings{"3", "4"}));
    EXPECT_EQ(lateTwo.events, (Strings{"2", "3"}));

    // A failed replay subject still replays what it held, then the error.
    one.onError(rx::test::error("gone"));
    Recorder afterError;
    afterError.subscribe(one.asObservable());
    EXPECT_EQ(afterError.events, (Strings{"4", "!gone"}));

    // A subscriber that ends itself during the replay hears no more of it
    // and is never registered.
    rx::ReplaySubject<int> three(3);
    for (int v : {5, 6, 7}) three.onNext(v);
    Recorder firstOnly;
    firstOnly.subscribe(three.asObservable().take(1));
    EXPECT_EQ(firstOnly.events, (Strings{"5", "|"}));
    EXPECT_FALSE(three.hasObservers());
}

// Two cold requests that answer on the run loop after the given delays,
// counting the requests sent and those released (cancelled, or ended by
// an error) while still running.
struct FakeRequest {
    int sent = 0;
    int released = 0;
    Observable<int> answer(int value, double after, bool fails = false) {
        return Observable<int>::create([this, value, after, fails](rx::Observer<int> o) {
            ++sent;
            auto task = base::RunLoop::main().after(after, [o, value, fails] {
                if (fails)
                    o.onError(rx::test::error("request"));
                else
                    o.onNext(value);  // one value, never completed
            });
            return rx::Disposable::create([this, task]() mutable {
                ++released;
                task.cancel();
            });
        });
    }
};

TEST_F(OperatorTest, ZipOfTwoRequestsSendsBothAtOnceAndPairsTheAnswers) {
    FakeRequest series, program;
    auto both = rx::zip(series.answer(1, 2.0), program.answer(2, 0.5));
    Recorder heard;
    heard.subscribe(both);
    EXPECT_EQ(series.sent + program.sent, 2);  // both go out together

    advance(1.0);
    EXPECT_TRUE(heard.events.empty());  // the programme waits for the series
    advance(1.0);
    EXPECT_EQ(heard.events, Strings{"(1,2)"});  // and nothing completes

    // A second subscription sends its own requests; disposing of it before
    // the answers cancels both.
    auto second = heard.subscribe(both);
    EXPECT_EQ(series.sent + program.sent, 4);
    advance(0.1);
    second.dispose();
    EXPECT_EQ(series.released + program.released, 2);
    advance(5.0);
    EXPECT_EQ(heard.events, Strings{"(1,2)"});
}

TEST_F(OperatorTest, ZipFailsWhenOneRequestFailsAndCancelsTheOther) {
    FakeRequest series, program;
    Recorder heard;
    heard.subscribe(rx::zip(series.answer(1, 2.0), program.answer(2, 1.0, true)));
    advance(1.0);
    EXPECT_EQ(heard.events, Strings{"!request"});
    EXPECT_EQ(series.released, 1);
    advance(5.0);
    EXPECT_EQ(heard.events, Strings{"!request"});
}

}  // namespace
