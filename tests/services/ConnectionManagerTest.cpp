/*
 * Feeds ConnectionManager scripted network states and checks the integer class it holds and posts:
 * -1 when the state is unknown, 0 when not reachable, 1 to 3 for cellular by technology, 4 for
 * WiFi. A status goes in through the shared Reachability object and is heard once advance() turns
 * the main loop; the fixture's listener then writes the posted class and its sender into two
 * vectors. The launch settings supply the first answer, so a test places them before it calls
 * shared(). The address test swaps the source of network interfaces instead and needs no listener.
 */
#include "services/ConnectionManager.h"

#include "base/LaunchSettings.h"
#include "net/NetworkInterfaces.h"
#include "net/RadioAccessTechnology.h"
#include "net/Reachability.h"

#include "support/RadioTest.h"

#include <optional>
#include <string>
#include <vector>

namespace radio {
namespace {

using Status = net::Reachability::Status;

class ConnectionManagerTest : public test::RadioTest {
protected:
    // The setting follows the base set-up, and a test that wants another first network overwrites
    // it before its first shared().
    void SetUp() override {
        RadioTest::SetUp();
        base::LaunchSettings::set("network", "none");
    }
    void TearDown() override {
        // The listener captures this, so it has to go while the fixture's vectors still exist.
        // Tests that never called listen() pass here too.
        ConnectionManager::removeListener(this);
        RadioTest::TearDown();
    }

    // Listens on the token, writing down every class posted.
    void listen() {
        // The fixture's own address is the key under which the listener is registered, and the one
        // removeListener() is given later.
        ConnectionManager::addListener(this, [this](const base::Notification& n) {
            posts.push_back(BaseManager::data(n.userInfo).integerValue());
            // A post without an object still adds an empty name, which keeps senders in step with
            // posts.
            senders.push_back(n.object ? n.object->className() : "");
        });
    }

    // A new status of the network, heard in the next turn of the main loop.
    void network(Status status, std::optional<std::string> technology = std::nullopt) {
        // The technology goes first because a cellular status is turned into a class with whatever
        // technology is current at that moment. Without one, the former technology stays in force.
        if (technology) net::RadioAccessTechnology::setCurrent(*technology);
        net::Reachability::shared()->setStatus(status);
        advance(0);
    }

    std::vector<long> posts;
    std::vector<std::string> senders;
};

TEST_F(ConnectionManagerTest, TheClassIsNoneUntilTheFirstAnswer) {
    listen();
    auto& manager = ConnectionManager::shared();
    EXPECT_EQ(manager->currentConnection(), 0);
    EXPECT_FALSE(manager->currentConnectionEqualOrBetter(1));
    EXPECT_TRUE(posts.empty());
    // Creating the manager posts nothing by itself. The first answer needs this turn of the loop,
    // and it is posted although the class was 0 before and stays 0.
    advance(0);
    EXPECT_EQ(posts, std::vector<long>{0}) << "the first answer: not reachable";
    EXPECT_EQ(senders, std::vector<std::string>{"ConnectionManager"});

    // The comparison follows the numbers: -1 is below 0, so "equal or better than 0" fails, while
    // -1 against -1 holds.
    manager->setCurrentConnection(-1);
    EXPECT_FALSE(manager->currentConnectionEqualOrBetter(0)) << "unknown ranks below none";
    EXPECT_TRUE(manager->currentConnectionEqualOrBetter(-1));
}

TEST_F(ConnectionManagerTest, ScriptedNetworksGiveTheirClasses) {
    struct Step {
        Status status;
        std::optional<std::string> technology;
    };
    struct Script {
        const char* name;
        const char* firstNetwork;
        const char* firstTechnology;
        std::vector<Step> steps;
        // Holds the class of the first network and then one per step, so it is one longer than
        // steps and never empty, which the call to back() below relies on.
        std::vector<long> posts;
    };
    // In the first script WiFi gives 4, LTE 3, WiFi 4 again and HSDPA 2. An unheard-of technology
    // such as 6G counts as 2, not as no connection.
    const std::vector<Script> scripts = {
        {"wifi then better and worse cellular", "wifi", "LTE",
         {{Status::ReachableViaCellular, "LTE"}, {Status::ReachableViaWiFi, {}}, {Status::ReachableViaCellular, "HSDPA"}},
         {4, 3, 4, 2}},
        {"a start on WCDMA", "cellular", "WCDMA", {}, {2}},
        {"wifi followed by WCDMA", "wifi", "LTE", {{Status::ReachableViaCellular, "WCDMA"}}, {4, 2}},
        {"the second generation", "cellular", "GPRS", {{Status::NotReachable, {}}, {Status::ReachableViaCellular, "Edge"}},
         {1, 0, 1}},
        {"a technology nobody knows yet", "wifi", "LTE", {{Status::ReachableViaCellular, "6G"}}, {4, 2}},
        {"cellular without a technology", "cellular", "", {}, {2}},
        {"the monitor cannot tell", "unknown", "LTE", {{Status::ReachableViaWiFi, {}}, {Status::Unknown, {}}}, {-1, 4, -1}},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.name);
        // The restart makes the next shared() take its first answer from this script's settings.
        // The vectors belong to the fixture and survive it, hence the clear.
        simulateRestart();
        posts.clear();
        base::LaunchSettings::set("network", script.firstNetwork);
        base::LaunchSettings::set("radioAccessTechnology", script.firstTechnology);
        listen();
        ConnectionManager::shared();
        advance(0);
        for (const auto& step : script.steps) network(step.status, step.technology);
        EXPECT_EQ(posts, script.posts);
        EXPECT_EQ(ConnectionManager::shared()->currentConnection(), script.posts.back());
        // The next round calls listen() again, so this round's registration is taken back first.
        ConnectionManager::removeListener(this);
    }
}

TEST_F(ConnectionManagerTest, EveryTechnologyHasACellularClass) {
    // Unknown names and a missing technology both fall back to the middle class, 2.
    const std::vector<std::pair<std::optional<std::string>, long>> table = {
        {"LTE", 3},          {"NR", 3},           {"NRNSA", 3},        {"WCDMA", 2}, {"HSDPA", 2},
        {"HSUPA", 2},        {"CDMAEVDORev0", 2}, {"CDMAEVDORevA", 2}, {"CDMAEVDORevB", 2},
        {"eHRPD", 2},        {"Edge", 1},         {"GPRS", 1},         {"CDMA1x", 1}, {"Carrier pigeon", 2},
        {std::nullopt, 2},
    };
    for (const auto& [technology, cls] : table)
        EXPECT_EQ(ConnectionManager::cellularClassForTechnology(technology), cls) << technology.value_or("none");
}

TEST_F(ConnectionManagerTest, EveryUpdatePostsChangedOrNot) {
    base::LaunchSettings::set("network", "wifi");
    auto& manager = ConnectionManager::shared();
    advance(0);
    // Listening starts after the first answer, so the 4 from start-up is not among the posts.
    listen();
    manager->update();
    manager->update();
    EXPECT_EQ(posts, (std::vector<long>{4, 4}));
    // Setting the technology posts nothing by itself. Edge counts when the cellular status arrives
    // and gives 1; LTE counts at the next update() and gives 3.
    net::RadioAccessTechnology::setCurrent("Edge");
    network(Status::ReachableViaCellular);
    net::RadioAccessTechnology::setCurrent("LTE");
    manager->update();  // the technology changed under the same status
    EXPECT_EQ(posts, (std::vector<long>{4, 4, 1, 3}));
}

TEST_F(ConnectionManagerTest, TheAddressComesFromTunnelThenWiFiThenCellular) {
    using net::InterfaceAddress;
    struct Case {
        const char* name;
        std::vector<InterfaceAddress> interfaces;
        std::string preferringIPv4;
        std::string preferringIPv6;
    };
    const std::vector<Case> cases = {
        {"wifi and cellular",
         {InterfaceAddress::fromText("wlan0", "192.168.1.20"), InterfaceAddress::fromText("wwan0", "10.20.30.40")},
         "192.168.1.20", "192.168.1.20"},
        {"the interface comes before the family",
         {InterfaceAddress::fromText("wwan0", "10.20.30.40"), InterfaceAddress::fromText("wlan0", "fe80::1")}, "fe80::1",
         "fe80::1"},
        {"the family within one interface",
         {InterfaceAddress::fromText("eth0", "192.168.1.20"), InterfaceAddress::fromText("eth0", "2001:db8::2")},
         "192.168.1.20", "2001:db8::2"},
        {"a tunnel first",
         {InterfaceAddress::fromText("wlan0", "192.168.1.20"), InterfaceAddress::fromText("tun0", "10.8.0.2")},
         "10.8.0.2", "10.8.0.2"},
        {"interfaces that are down do not count",
         {InterfaceAddress::fromText("wlan0", "192.168.1.20", false), InterfaceAddress::fromText("wwan0", "10.1.1.1")},
         "10.1.1.1", "10.1.1.1"},
        {"a later address of an interface replaces an earlier one",
         {InterfaceAddress::fromText("wlan0", "192.168.1.20"), InterfaceAddress::fromText("eth0", "192.168.1.99")},
         "192.168.1.99", "192.168.1.99"},
        {"only loopback and others", {InterfaceAddress::fromText("lo", "127.0.0.1"),
                                      InterfaceAddress::fromText("docker0", "172.17.0.1")},
         "0.0.0.0", "0.0.0.0"},
        {"nothing at all", {}, "0.0.0.0", "0.0.0.0"},
    };
    auto& manager = ConnectionManager::shared();
    for (const auto& c : cases) {
        // One manager serves all the cases, so the answers hold only if it asks the source again
        // after each change.
        net::NetworkInterfaces::setSource([interfaces = c.interfaces] { return interfaces; });
        EXPECT_EQ(manager->getIPAddress(true), c.preferringIPv4) << c.name;
        EXPECT_EQ(manager->getIPAddress(false), c.preferringIPv6) << c.name;
    }

    net::NetworkInterfaces::setSource([] {
        return std::vector<InterfaceAddress>{InterfaceAddress::fromText("wlan0", "192.168.1.20"),
                                             InterfaceAddress::fromText("wwan0", "2001:db8::7")};
    });
    auto table = manager->getIPAddresses();
    ASSERT_TRUE(table);
    // Keys are made of an interface name and a family: wlan0 is filed under en0 and wwan0 under
    // pdp_ip0. As eth0 shares en0 with wlan0, the later of two such addresses replaced the earlier
    // one above.
    EXPECT_EQ(*table, (std::map<std::string, std::string>{{"en0/ipv4", "192.168.1.20"}, {"pdp_ip0/ipv6", "2001:db8::7"}}));
    // No list at all differs from an empty one: the table is then absent, while getIPAddress()
    // still falls back to 0.0.0.0.
    net::NetworkInterfaces::setSource([] { return std::nullopt; });
    EXPECT_FALSE(manager->getIPAddresses()) << "the system's list could not be had";
    EXPECT_EQ(manager->getIPAddress(true), "0.0.0.0");
}

}  // namespace
}  // namespace radio
