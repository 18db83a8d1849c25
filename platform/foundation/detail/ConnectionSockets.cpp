#include "foundation/detail/ConnectionSockets.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <string>

namespace ns::detail {
namespace {

// Held while a watched socket is looked at or closed, so that its number never names another socket meanwhile.
std::mutex& socketsMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::set<curl_socket_t>& watched() {
    static auto* sockets = new std::set<curl_socket_t>;
    return *sockets;
}

curl_socket_t openSocket(void*, curlsocktype, curl_sockaddr* address) {
    const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket == CURL_SOCKET_BAD) return socket;
    const std::lock_guard lock(socketsMutex());
    watched().insert(socket);
    return socket;
}

int closeSocket(void*, curl_socket_t socket) {
    const std::lock_guard lock(socketsMutex());
    watched().erase(socket);
    return ::close(socket);
}

// One end of a connection as libcurl names it: the address as text and the port.
struct End {
    std::string address;
    long port = -1;
    bool operator==(const End&) const = default;
};

End endOf(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        return {text, ntohs(in.sin_port)};
    }
    if (address.ss_family == AF_INET6) {
        const auto& in = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
        return {text, ntohs(in.sin6_port)};
    }
    return {};
}

// Whether the socket is the connection between these two ends.
bool joins(curl_socket_t socket, const End& local, const End& peer) {
    sockaddr_storage localAddress{}, peerAddress{};
    socklen_t localSize = sizeof localAddress, peerSize = sizeof peerAddress;
    return getsockname(socket, reinterpret_cast<sockaddr*>(&localAddress), &localSize) == 0 &&
           endOf(localAddress) == local &&
           getpeername(socket, reinterpret_cast<sockaddr*>(&peerAddress), &peerSize) == 0 &&
           endOf(peerAddress) == peer;
}

std::optional<End> end(CURL* handle, CURLINFO addressInfo, CURLINFO portInfo) {
    char* address = nullptr;
    long port = 0;
    if (curl_easy_getinfo(handle, addressInfo, &address) != CURLE_OK || !address || !*address ||
        curl_easy_getinfo(handle, portInfo, &port) != CURLE_OK || port <= 0)
        return std::nullopt;
    return End{address, port};
}

}  // namespace

void watchConnectionSockets(CURL* handle) {
    // A connection closes through the hooks it was opened with, so the two always go together.
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
}

std::optional<std::size_t> bytesAwaitingPeer(CURL* handle) {
    const auto local = end(handle, CURLINFO_LOCAL_IP, CURLINFO_LOCAL_PORT);
    const auto peer = end(handle, CURLINFO_PRIMARY_IP, CURLINFO_PRIMARY_PORT);
    if (!local || !peer) return std::nullopt;
    const std::lock_guard lock(socketsMutex());
    // The watched sockets are the few connections the process keeps.
    for (const curl_socket_t socket : watched()) {
        if (!joins(socket, *local, *peer)) continue;
        int waiting = 0;
        if (ioctl(socket, SIOCOUTQ, &waiting) != 0 || waiting < 0) return std::nullopt;
        return static_cast<std::size_t>(waiting);
    }
    return std::nullopt;
}

}  // namespace ns::detail
