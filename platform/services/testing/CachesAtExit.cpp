// The program a test of the caches starts: it ends while the data cache's workers read and fetch. The fetches it
// holds are answered only as the process has all but ended, after every clean-up that came once it began (the
// libraries' own included), so their workers hash the addresses and write the bytes then. Its argument is the home
// folder; it exits 0 when the process ended as it should.
#include "foundation/Configuration.h"
#include "foundation/RunLoop.h"
#include "services/DataCache.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFetches = kit::DataCache::kFetchesPerHost;
constexpr int kKept = 100;

// The connections of the fetches held. Never destroyed: they are answered at the very end.
std::vector<int>& held() {
    static auto* const connections = new std::vector<int>;
    return *connections;
}

struct Ignored : kit::DataCacheDelegate {
    void dataDownloadDidFinish(const std::string&, const std::shared_ptr<const std::string>&, bool) override {}
};

// The last of the process: each held fetch is answered, and the workers end.
void answerHeldFetches() {
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nPICTURE";
    for (const int connection : held()) {
        // The request is read whole first: a connection closed with bytes unread is reset, its answer lost.
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::read(connection, buffer, sizeof buffer);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        if (::write(connection, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) std::_Exit(4);
    }
    if (!ns::endWorkersForTesting(60)) std::_Exit(3);
}

// A socket that takes connections on a free loopback port, without waiting for them; none when it cannot be made.
struct Listener {
    int socket = -1;
    int port = 0;
};

std::optional<Listener> listenOnLoopback() {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener, 64) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return std::nullopt;
    return Listener{listener, ntohs(address.sin_port)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    // Before anything else, so that it runs after everything registered later.
    std::atexit(answerHeldFetches);
    ns::Configuration configuration;
    configuration.homeFolder = argv[1];
    ns::configure(configuration);
    const auto listener = listenOnLoopback();
    if (!listener) return 2;
    const std::string site = "http://127.0.0.1:" + std::to_string(listener->port);
    auto& cache = kit::DataCache::shared();
    const auto ignored = std::make_shared<Ignored>();
    for (std::size_t i = 0; i < kFetches; ++i) cache.requestURL(site + "/fetched/" + std::to_string(i), ignored);
    // Held once every fetch waits for its answer.
    const bool waiting = ns::RunLoop::main().runUntil(
        [&] {
            for (int connection; (connection = ::accept(listener->socket, nullptr, nullptr)) >= 0;)
                held().push_back(connection);
            return held().size() == kFetches;
        },
        60);
    if (!waiting) return 1;
    // Bytes kept on disk, still being read as the program ends.
    for (int i = 0; i < kKept; ++i) {
        const std::string url = site + "/kept/" + std::to_string(i);
        cache.disk().setData(url, "KEPT");
        cache.requestURL(url, ignored);
    }
    return 0;
}
