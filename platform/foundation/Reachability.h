#pragma once

#include <optional>
#include <set>
#include <string>

namespace ns {

enum class NetworkStatus { notReachable, reachableViaWiFi, reachableViaWWAN };

// Whether an IPv4 address can be reached, and over which kind of link, answered from the machine's routing
// table and the state of its interfaces. It sends nothing.
class Reachability {
public:
    static NetworkStatus statusForAddress(const std::string& ipv4);
    // The status for the configured probe address.
    static NetworkStatus probeStatus();

    // Tests: while set, every answer is this status.
    static void setOverride(std::optional<NetworkStatus> status);

    // The route the kernel would pick for the address (longest prefix, then lowest metric) in a table of
    // /proc/net/route's form, and the kind of its interface when that interface is up. Mobile data:
    // ww*, rmnet*, ppp*; loopback: not reachable; any other link (wl*, eth*, en*, …): Wi-Fi.
    static NetworkStatus statusFromRoutes(const std::string& ipv4, const std::string& routeTable,
                                          const std::set<std::string>& interfacesUp);
};

}  // namespace ns
