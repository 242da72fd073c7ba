/*
 * Checks who hears a posted notification, in what order and for how long. Observers register under
 * a name, either with an address that identifies them or through a token whose lifetime ends the
 * registration. Posting calls the callbacks before it returns, so the tests read their counters
 * straight afterwards. Several tests change the registrations from inside a callback, while the
 * post is still under way.
 */
#include "base/NotificationCenter.h"

#include "support/RadioTest.h"

#include <vector>

namespace {

struct Sender : base::Object {
    std::string className() const override { return "Sender"; }
};

class NotificationCenterTest : public radio::test::RadioTest {
protected:
    // Asks for the default centre at each call, so after simulateRestart it gives the new one and
    // not a reference to the one dropped.
    base::NotificationCenter& nc() { return *base::NotificationCenter::defaultCenter(); }
};

TEST_F(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrderWithPayload) {
    std::vector<std::string> heard;
    // Observers are known by address alone; these integers are not read and need no value.
    int a, b;
    nc().addObserver(&a, "N", [&](const base::Notification& n) { heard.push_back("a:" + n.userInfo["data"].stringValue()); });
    nc().addObserver(&b, "N", [&](const base::Notification& n) { heard.push_back("b:" + n.userInfo["data"].stringValue()); });
    nc().post("N", nullptr, base::Value(base::Dictionary{{"data", base::Value("x")}}));
    EXPECT_EQ(heard, (std::vector<std::string>{"a:x", "b:x"}));
}

TEST_F(NotificationCenterTest, DuplicateRegistrationDeliversTwiceAndOneRemovalRemovesBoth) {
    int observer, count = 0;
    nc().addObserver(&observer, "N", [&](auto&) { ++count; });
    nc().addObserver(&observer, "N", [&](auto&) { ++count; });
    nc().post("N");
    EXPECT_EQ(count, 2);
    nc().removeObserver(&observer, "N");
    nc().post("N");
    EXPECT_EQ(count, 2);
}

TEST_F(NotificationCenterTest, RemovalByObserverCoversAllNamesAndByNameOnlyThatName) {
    int observer, n1 = 0, n2 = 0;
    nc().addObserver(&observer, "One", [&](auto&) { ++n1; });
    nc().addObserver(&observer, "Two", [&](auto&) { ++n2; });
    nc().removeObserver(&observer, "One");
    nc().post("One");
    nc().post("Two");
    EXPECT_EQ(n1, 0);
    EXPECT_EQ(n2, 1);
    nc().removeObserver(&observer);
    nc().post("Two");
    EXPECT_EQ(n2, 1);
}

TEST_F(NotificationCenterTest, SenderFilterAndAnySender) {
    auto s1 = std::make_shared<Sender>();
    auto s2 = std::make_shared<Sender>();
    int only1 = 0, any = 0, o1, o2;
    nc().addObserver(&o1, "N", [&](auto&) { ++only1; }, s1.get());
    nc().addObserver(&o2, "N", [&](auto&) { ++any; });
    // The filtered observer hears the first post only. The unfiltered one hears all three, the
    // post without a sender included.
    nc().post("N", s1);
    nc().post("N", s2);
    nc().post("N");
    EXPECT_EQ(only1, 1);
    EXPECT_EQ(any, 3);
}

TEST_F(NotificationCenterTest, RemovalDuringDeliveryIsSafeAndSilencesTheRemoved) {
    int first, second, heardSecond = 0, heardFirst = 0;
    // The callback removes its own registration and then goes on using its captures, so the centre
    // must keep a running callback alive. The second observer is removed before its turn in the
    // same post and must be skipped.
    nc().addObserver(&first, "N", [&](auto&) {
        ++heardFirst;
        nc().removeObserver(&first);
        nc().removeObserver(&second);
    });
    nc().addObserver(&second, "N", [&](auto&) { ++heardSecond; });
    nc().post("N");
    nc().post("N");
    EXPECT_EQ(heardFirst, 1);
    EXPECT_EQ(heardSecond, 0);
    EXPECT_EQ(nc().observerCount("N"), 0u);
}

TEST_F(NotificationCenterTest, RegistrationDuringDeliveryHearsOnlyLaterPosts) {
    int outer, inner, innerCount = 0;
    bool added = false;
    nc().addObserver(&outer, "N", [&](auto&) {
        // Keeps the second post from registering inner again.
        if (added) return;
        added = true;
        nc().addObserver(&inner, "N", [&](auto&) { ++innerCount; });
    });
    nc().post("N");
    EXPECT_EQ(innerCount, 0);
    nc().post("N");
    EXPECT_EQ(innerCount, 1);
}

// The first post is heard, as is the second, through the moved token. The third comes after the
// owner has gone, so the count stays at 2.
TEST_F(NotificationCenterTest, TokenRegistrationsEndWithTheirToken) {
    int count = 0;
    struct Owner {
        base::ObserverToken registration;
    };
    auto owner = std::make_unique<Owner>();
    owner->registration = nc().observe("N", [&](auto&) { ++count; });
    EXPECT_TRUE(owner->registration.isActive());
    nc().post("N");
    // Moving the token moves the registration; it does not double it.
    base::ObserverToken moved = std::move(owner->registration);
    EXPECT_FALSE(owner->registration.isActive());
    nc().post("N");
    owner->registration = std::move(moved);
    owner.reset();  // the owner goes, and its registration with it
    nc().post("N");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(nc().observerCount("N"), 0u);
}

TEST_F(NotificationCenterTest, ATokenReleasedDuringDeliveryHearsNothingMore) {
    std::vector<std::string> heard;
    // Declared empty before first, whose callback captures it by reference, and filled afterwards,
    // so that first is registered ahead of it and is called first.
    base::ObserverToken second;
    auto first = nc().observe("N", [&](auto&) {
        heard.push_back("first");
        second.reset();
    });
    second = nc().observe("N", [&](auto&) { heard.push_back("second"); });
    nc().post("N");
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST_F(NotificationCenterTest, ATokenOutlivingItsCentreIsHarmless) {
    base::ObserverToken token = nc().observe("N", [](auto&) {});
    simulateRestart();  // drops the default centre
    EXPECT_FALSE(token.isActive());
    // Resetting a token whose centre is gone must do nothing, and the new centre starts without
    // the old registration.
    token.reset();
    EXPECT_EQ(nc().observerCount("N"), 0u);
}

}  // namespace
