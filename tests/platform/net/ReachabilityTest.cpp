/*
 * Checks how network status, radio access technology and the interface list are reported when
 * tests supply the values through setters, launch settings or a replaced source. Status changes
 * reach the listener by way of the main loop, so a test changes the status, calls advance(0) and
 * then compares what was heard. The interface test swaps the source twice and finally goes back to
 * the system's own list.
 */
#include "net/NetworkInterfaces.h"
#include "net/RadioAccessTechnology.h"
#include "net/Reachability.h"

#include "base/LaunchSettings.h"
#include "base/SystemConsole.h"

#include "support/RadioTest.h"
#include "support/TableRows.h"

#include <thread>
#include <vector>

namespace {

using Status = net::Reachability::Status;

class ReachabilityTest : public radio::test::RadioTest {
protected:
    // Never cleared during a test, so comparisons are against the whole history in order, not just
    // the latest change.
    std::vector<Status> heard;
    void listen(net::Reachability& r) {
        // The callback keeps a plain pointer to this fixture, so it must not be called once the
        // test is over.
        r.on_status_change = [this](Status s) { heard.push_back(s); };
    }
};

TEST_F(ReachabilityTest, StartTellsTheStatusInALaterTurnThenEveryChange) {
    auto& r = *net::Reachability::shared();
    EXPECT_EQ(r.status(), Status::ReachableViaWiFi) << "the machine has a network";
    listen(r);
    r.setStatus(Status::NotReachable);  // not monitoring yet: nobody hears it
    // The status set before monitoring is not lost: start() reports the current one, NotReachable,
    // but only in the next turn.
    r.start();
    EXPECT_TRUE(heard.empty());
    advance(0);
    EXPECT_EQ(heard, std::vector<Status>{Status::NotReachable});

    r.setStatus(Status::ReachableViaCellular);
    r.setStatus(Status::ReachableViaCellular);  // no change
    // Two real changes are now pending. Both are heard, in order; the later one does not replace
    // the earlier.
    r.setStatus(Status::Unknown);
    advance(0);
    EXPECT_EQ(heard, (std::vector<Status>{Status::NotReachable, Status::ReachableViaCellular, Status::Unknown}));

    // Joining first makes sure the change has been made before the loop is advanced.
    std::thread([&r] { r.setStatus(Status::ReachableViaWiFi); }).join();
    advance(0);
    EXPECT_EQ(heard.back(), Status::ReachableViaWiFi) << "a change from another thread is heard on the main loop";

    r.stop();
    r.setStatus(Status::NotReachable);
    advance(0);
    // The four are NotReachable, ReachableViaCellular, Unknown and ReachableViaWiFi; the change
    // after stop() adds nothing.
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(ReachabilityTest, TheLaunchSettingGivesTheFirstStatus) {
    const std::vector<std::pair<std::string, Status>> cases = {
        {"wifi", Status::ReachableViaWiFi},
        {"cellular", Status::ReachableViaCellular},
        {"none", Status::NotReachable},
        {"unknown", Status::Unknown},
        {"carrier pigeon", Status::Unknown},
    };
    for (const auto& [setting, status] : cases) {
        base::LaunchSettings::set("network", setting);
        // A new object for each row, so no status carries over from the row before. An
        // unrecognised word counts as Unknown and is mentioned on the console.
        EXPECT_EQ(net::Reachability().status(), status) << setting;
    }
    EXPECT_TRUE(base::SystemConsole::contains("carrier pigeon"));
    EXPECT_EQ(net::Reachability::nameOf(Status::ReachableViaCellular), "cellular");
}

TEST_F(ReachabilityTest, TheRadioAccessTechnologyIsASetting) {
    EXPECT_EQ(net::RadioAccessTechnology::current(), "LTE");
    base::LaunchSettings::set("radioAccessTechnology", "Edge");
    EXPECT_EQ(net::RadioAccessTechnology::current(), "Edge");
    // A value set while running wins over the launch setting. The restart below discards it but
    // leaves the setting, which is why "Edge" returns.
    net::RadioAccessTechnology::setCurrent("WCDMA");
    EXPECT_EQ(net::RadioAccessTechnology::current(), "WCDMA");
    net::RadioAccessTechnology::setCurrent("");
    EXPECT_EQ(net::RadioAccessTechnology::current(), std::nullopt);
    simulateRestart();
    EXPECT_EQ(net::RadioAccessTechnology::current(), "Edge") << "what a test set goes with the shared objects";
}

TEST_F(ReachabilityTest, InterfacesGetTheApplicationsNamesAndAddressesTheirText) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"wlan0", "en0"},   {"wlp3s0", "en0"},    {"eth0", "en0"},   {"enp0s31f6", "en0"}, {"wwan0", "pdp_ip0"},
        {"rmnet0", "pdp_ip0"}, {"tun0", "utun0"}, {"wg0", "utun0"}, {"lo", "lo0"},        {"docker0", "docker0"},
    };
    // Wired and wireless names both become en0, tunnels become utun0, and a name that fits no
    // rule, such as docker0, passes through unchanged.
    radio::test::forEachRow(names, [](const auto& row) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(net::NetworkInterfaces::applicationName(row.first), row.second);
    });

    // The source gives system names; list() translates them. The third entry has text that is no
    // address: it stays in the list but yields no address text.
    net::NetworkInterfaces::setSource([] {
        return std::vector<net::InterfaceAddress>{net::InterfaceAddress::fromText("wlan0", "192.168.1.20"),
                                                  net::InterfaceAddress::fromText("wwan0", "2001:db8::7", false),
                                                  net::InterfaceAddress::fromText("tun0", "no address")};
    });
    auto list = net::NetworkInterfaces::list();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].name, "en0");
    EXPECT_EQ(net::NetworkInterfaces::addressText((*list)[0]), "192.168.1.20");
    EXPECT_EQ((*list)[1].name, "pdp_ip0");
    EXPECT_FALSE((*list)[1].isUp);
    EXPECT_EQ(net::NetworkInterfaces::addressText((*list)[1]), "2001:db8::7");
    EXPECT_EQ(net::NetworkInterfaces::addressText((*list)[2]), std::nullopt);

    // A source without a result gives no list at all, which differs from an empty list.
    net::NetworkInterfaces::setSource([] { return std::nullopt; });
    EXPECT_FALSE(net::NetworkInterfaces::list());

    // An empty function brings back the system's source, which the loopback check needs.
    net::NetworkInterfaces::setSource({});
    auto system = net::NetworkInterfaces::list();
    ASSERT_TRUE(system) << "the system's own list";
    bool loopback = false;
    // An interface can appear once per address, so name and address must match in the same entry.
    for (auto& entry : *system)
        loopback = loopback || (entry.name == "lo0" && net::NetworkInterfaces::addressText(entry) == "127.0.0.1");
    EXPECT_TRUE(loopback);
}

}  // namespace
