/*
 * Runs the route choice on hand-written tables, so those results do not depend on the machine's
 * network. Each case joins a few shared rows into a table, names the interfaces that are up and
 * states the expected link. The override test works on process-wide state instead, and clears it
 * before its last check.
 */
#include "foundation/Reachability.h"

#include <gtest/gtest.h>

namespace {

using ns::NetworkStatus;
using ns::Reachability;

// The parser drops the first line unread, so without these titles a table would lose its first
// route.
const char* kTitles = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Routes as the kernel lists them: 192.168.1.0/24 is 0001A8C0 with mask 00FFFFFF.
std::string table(const std::string& rows) { return kTitles + rows; }

TEST(Reachability, PicksTheKernelsRouteAndNamesItsLink) {
    const std::string wifiDefault = "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
    const std::string mobileDefault = "wwan0\t00000000\t0100000A\t0003\t0\t0\t700\t00000000\t0\t0\t0\n";
    const std::string lanOnEth = "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    // Flags 0201 combine the up bit with the reject bit (0200). With 24 prefix bits this row beats
    // the default route and then makes the answer negative.
    const std::string rejectLan = "lo\t0001A8C0\t00000000\t0201\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    // Flags 0000 lack the up bit, so this row is passed over although its prefix is the longer one
    // and its interface is in the set.
    const std::string downLan = "wlp2s0\t0001A8C0\t00000000\t0000\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const std::string pppDefault = "ppp0\t00000000\t00000000\t0001\t0\t0\t50\t00000000\t0\t0\t0\n";
    const std::set<std::string> allUp{"wlan0", "wwan0", "eth0", "ppp0", "lo", "wlp2s0"};

    struct Case {
        std::string name, rows;
        std::set<std::string> up;
        NetworkStatus expected;
    };
    // For example, in "lower metric wins again" both routes have prefix 0, and ppp0 with metric 50
    // beats wlan0 with 600, giving mobile data.
    for (const Case& c : {
             Case{"wifi default", wifiDefault, allUp, NetworkStatus::reachableViaWiFi},
             Case{"mobile default", mobileDefault, allUp, NetworkStatus::reachableViaWWAN},
             Case{"lower metric wins", wifiDefault + mobileDefault, allUp, NetworkStatus::reachableViaWiFi},
             Case{"lower metric wins again", wifiDefault + pppDefault, allUp, NetworkStatus::reachableViaWWAN},
             Case{"longest prefix wins", mobileDefault + lanOnEth, allUp, NetworkStatus::reachableViaWiFi},
             Case{"rejecting route", wifiDefault + rejectLan, allUp, NetworkStatus::notReachable},
             Case{"route not up is skipped", mobileDefault + downLan, allUp, NetworkStatus::reachableViaWWAN},
             Case{"interface down", wifiDefault, {"eth0"}, NetworkStatus::notReachable},
             Case{"no route", "", allUp, NetworkStatus::notReachable},
             Case{"garbage rows", "x\ty\tz\n" + wifiDefault + "eth0\tZZ\t0\t1\t0\t0\t0\t0\n", allUp,
                  NetworkStatus::reachableViaWiFi},
         }) {
        EXPECT_EQ(Reachability::statusFromRoutes("192.168.1.1", table(c.rows), c.up), c.expected) << c.name;
    }
    EXPECT_EQ(Reachability::statusFromRoutes("10.0.0.1", table(lanOnEth), allUp), NetworkStatus::notReachable);
    EXPECT_EQ(Reachability::statusFromRoutes("not an address", table(wifiDefault), allUp), NetworkStatus::notReachable);
}

TEST(Reachability, AnOverrideAnswersEveryQueryUntilCleared) {
    for (auto status : {NetworkStatus::notReachable, NetworkStatus::reachableViaWiFi, NetworkStatus::reachableViaWWAN}) {
        Reachability::setOverride(status);
        EXPECT_EQ(Reachability::probeStatus(), status);
        EXPECT_EQ(Reachability::statusForAddress("192.168.1.1"), status);
    }
    Reachability::setOverride(std::nullopt);
    // A malformed address is refused before any route is compared, so this result holds on any
    // machine. A leftover override would have answered first.
    EXPECT_EQ(Reachability::statusForAddress("garbage"), NetworkStatus::notReachable);
}

}  // namespace
