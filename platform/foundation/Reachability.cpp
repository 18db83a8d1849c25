/*
 * Answers reachability by looking up an address in the kernel's IPv4 routing table. A query first
 * consults the process-wide override; without one it reads the table and the list of running
 * interfaces anew, then hands both to statusFromRoutes. That method works only on its arguments,
 * so it can be run on made-up tables. Failures along the way, such as an unreadable table or a
 * malformed address, end as not reachable.
 */
#include "foundation/Reachability.h"

#include "foundation/Configuration.h"
#include "foundation/Files.h"
#include "foundation/TestingReset.h"

#include <atomic>
#include <bit>
#include <charconv>
#include <cstdint>
#include <sstream>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>

namespace ns {
namespace {

// The override as one atomic value: -1 for none, else the status.
std::atomic<int>& overrideStatus() {
    // The reset is registered inside the initializer, so it happens once, on first use. It must
    // not run before the initializer returns, since it calls this function again. The atomic is
    // never deleted and so stays usable while other statics are destroyed.
    static std::atomic<int>* const status = [] {
        registerTestingReset([] { overrideStatus().store(-1); });
        return new std::atomic<int>(-1);
    }();
    return *status;
}

NetworkStatus kindOf(const std::string& interface) {
    if (interface == "lo") return NetworkStatus::notReachable;
    for (const char* prefix : {"ww", "rmnet", "ppp"})
        if (interface.rfind(prefix, 0) == 0) return NetworkStatus::reachableViaWWAN;
    return NetworkStatus::reachableViaWiFi;
}

// The whole text must be digits of the base: "00FFFFFF" passes in base 16, while "ZZ", an empty
// text or a value too large gives nothing.
std::optional<unsigned long> number(const std::string& text, int base) {
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::set<std::string> interfacesUp() {
    std::set<std::string> names;
    ifaddrs* list = nullptr;
    // On failure the set is empty, which makes every route's interface count as down.
    if (getifaddrs(&list) != 0) return names;
    for (const ifaddrs* i = list; i; i = i->ifa_next)
        if ((i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING)) names.insert(i->ifa_name);
    freeifaddrs(list);
    return names;
}

}  // namespace

NetworkStatus Reachability::statusFromRoutes(const std::string& ipv4, const std::string& routeTable,
                                             const std::set<std::string>& up) {
    in_addr target{};
    if (inet_pton(AF_INET, ipv4.c_str(), &target) != 1) return NetworkStatus::notReachable;
    std::istringstream lines(routeTable);
    std::string line;
    std::getline(lines, line);  // the column titles
    std::string bestInterface;
    int bestPrefix = -1;
    unsigned long bestMetric = 0;
    bool bestRejects = false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string interface, destination, gateway, flags, refCount, use, metric, mask;
        if (!(fields >> interface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
        // Addresses and masks are hexadecimal in the kernel's byte order, as in_addr holds them.
        const auto dest = number(destination, 16), netmaskValue = number(mask, 16);
        const auto routeFlagsValue = number(flags, 16), routeMetricValue = number(metric, 10);
        if (!dest || !netmaskValue || !routeFlagsValue || !routeMetricValue) continue;
        const auto netmask = static_cast<std::uint32_t>(*netmaskValue);
        const unsigned long routeFlags = *routeFlagsValue, routeMetric = *routeMetricValue;
        if (!(routeFlags & RTF_UP) || (target.s_addr & netmask) != *dest) continue;
        // Counting bits gives the prefix length in either byte order: 24 for 00FFFFFF, 0 for a
        // default route, which still beats the initial -1.
        const int prefix = std::popcount(netmask);
        if (prefix > bestPrefix || (prefix == bestPrefix && routeMetric < bestMetric)) {
            bestInterface = interface;
            bestPrefix = prefix;
            bestMetric = routeMetric;
            bestRejects = routeFlags & RTF_REJECT;
        }
    }
    // Only the winning route counts: if it rejects or its interface is down, no lesser route is
    // tried.
    if (bestPrefix < 0 || bestRejects || !up.contains(bestInterface)) return NetworkStatus::notReachable;
    return kindOf(bestInterface);
}

NetworkStatus Reachability::statusForAddress(const std::string& ipv4) {
    if (const int forced = overrideStatus().load(); forced >= 0) return static_cast<NetworkStatus>(forced);
    return statusFromRoutes(ipv4, readFile("/proc/net/route").value_or(""), interfacesUp());
}

NetworkStatus Reachability::probeStatus() {
    return statusForAddress(configuration().reachabilityProbeAddress);
}

void Reachability::setOverride(std::optional<NetworkStatus> status) {
    // -1 can mean "none" because the enumerators start at 0; none may become negative.
    overrideStatus().store(status ? static_cast<int>(*status) : -1);
}

}  // namespace ns
