#include "StandIn.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"

#include "foundation/Files.h"
#include "foundation/Json.h"
#include "foundation/testing/TestHttpServer.h"

namespace hftest {
namespace {

constexpr int kReadyTimeoutMs = 60000;
constexpr auto kStopGrace = std::chrono::seconds(10);
const std::string kReadyLine = "stand-in ready: settings at ";

// Reads the child's output until the ready line; returns the rest of that line (the settings path).
std::string awaitReady(int fd) {
    // A read can end anywhere, even inside the ready line, so the output is collected and searched
    // as a whole each time.
    std::string seen;
    // One deadline covers the whole wait; output that arrives without the ready line does not
    // extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    for (;;) {
        if (const auto start = seen.find(kReadyLine); start != std::string::npos) {
            const auto end = seen.find('\n', start);
            if (end != std::string::npos) {
                return seen.substr(start + kReadyLine.size(), end - start - kReadyLine.size());
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Also keeps the timeout given to poll() above zero: a negative one would wait without
        // end.
        if (left.count() <= 0) throw std::runtime_error("the stand-in did not become ready");
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A poll that timed out goes back to the top, where the deadline check throws.
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of output means the ready line can no longer come. What was read so far goes into
        // the message, as it may tell why.
        if (n <= 0) throw std::runtime_error("the stand-in ended before it was ready: " + seen);
        seen.append(buffer, static_cast<size_t>(n));
    }
}

// The seeded world and certificates are made once per build, by the first stand-in that needs them.
std::string templateFolder() {
    const char* root = std::getenv("HF_BINARY_ROOT");
    return std::string(root ? root : std::filesystem::temp_directory_path().string()) + "/standin-world";
}

// The test program's stand-in: started at the first use, ended (and its folder removed) when the program ends.
struct SharedStandIn {
    std::string dataDir;
    std::unique_ptr<StandInProcess> process;
    std::map<std::string, std::string> hosts;
    bool used = false;  // by the current test

    ~SharedStandIn() {
        // The child must end before its folder goes. Members are destroyed only after this body,
        // so without the reset it would still be running during the removal.
        process.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    void ensureRunning() {
        if (process && process->isRunning()) return;
        process.reset();
        if (dataDir.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "hfpilot-standin-XXXXXX").string();
            // mkdtemp() writes the real name over the X's in place, so pattern then holds the
            // folder that was made.
            if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make the stand-in's data folder");
            dataDir = pattern;
        } else {
            std::error_code ec;  // a stand-in that ended leaves its world behind: the next one starts afresh
            std::filesystem::remove_all(dataDir, ec);
            std::filesystem::create_directory(dataDir);
        }
        process = std::make_unique<StandInProcess>(dataDir);
        const auto text = ns::readFile(process->settingsFile());
        const auto parsed = text ? ns::parseJson(*text) : std::nullopt;
        if (!parsed || !parsed->isDictionary()) throw std::runtime_error("unreadable stand-in settings");
        hosts.clear();
        for (const auto& [key, value] : parsed->members())
            if (value.isString()) hosts[key] = value.stringValue();
    }
};

// Building the record starts no process; only ensureRunning() does. So resetAfterTest() can ask
// for it in a program that never makes a StandIn.
SharedStandIn& shared() {
    static SharedStandIn standIn;
    return standIn;
}

// Control calls go to the product port, which stays open. They close their connection, so the next request of a
// test starts on a fresh one (a client retries a request whose reused connection was dropped, which would hide a
// scripted drop).
const std::string kControlHost = "product_api_host";
const ns::HeaderList kControlHeaders = {{"Content-Type", "application/json"}, {"Connection", "close"}};

ns::UrlResponse send(const std::string& url, const std::string& method, const std::string& body,
                     const ns::HeaderList& headers) {
    ns::UrlRequest request;
    request.url = url;
    request.method = method;
    request.body = body;
    request.headers = headers;
    request.timeoutSeconds = 30;
    return ns::UrlLoader::send(request);
}

}  // namespace

StandInProcess::StandInProcess(std::string dataDir) {
    const auto child = ns::test::spawnWithPipes(
        {"/usr/bin/python3", "-B", ns::test::sourceRoot() + "/peer/stand_in.py", "--data", dataDir, "--seed", "demo",
         "--template", templateFolder(), "--settings-out", dataDir + "/settings.json", "--exit-on-stdin-close"});
    // Both are stored before the wait, because stop() in the handler below needs them to end the
    // child.
    pid_ = child.pid;
    input_ = child.input;
    try {
        settingsFile_ = awaitReady(child.output);
    } catch (...) {
        ::close(child.output);
        // A constructor that throws gets no destructor call, so the child has to be ended here.
        stop();
        throw;
    }
    ::close(child.output);  // later lines, if any, are not needed; the stand-in ignores a closed output
}

StandInProcess::~StandInProcess() { stop(); }

// With WNOHANG, waitpid() gives 0 while the child runs. The first call after its end also reaps
// it, and later calls then fail, which still reads as not running.
bool StandInProcess::isRunning() const {
    int status = 0;
    return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
}

// May be called again: the first call sets both members to -1, and the next one returns -1 at
// once. A child ended by a signal gives -1 too.
int StandInProcess::stop() {
    if (input_ >= 0) {
        ::close(input_);  // the stand-in ends when its input closes
        input_ = -1;
    }
    if (pid_ <= 0) return -1;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
    pid_t done = 0;
    // Looks every 20 ms, for at most kStopGrace, so a child that ends quickly costs little
    // waiting.
    while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (done == 0) {
        ::kill(pid_, SIGKILL);
        // A killed child stays a zombie until it is waited for; a signal may interrupt that wait,
        // hence the loop.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

StandIn::StandIn() {
    auto& standIn = shared();
    standIn.ensureRunning();
    standIn.used = true;
    hosts_ = standIn.hosts;
    ::setenv("HFPILOT_SETTINGS", settingsFile().c_str(), 1);
    ns::configure(appConfiguration(BuildSettings::load()));  // the stand-in's CA
}

void StandIn::resetAfterTest() {
    auto& standIn = shared();
    if (!standIn.used) return;
    // Cleared before anything can return, so the next test starts unmarked whatever happens here.
    standIn.used = false;
    if (!standIn.process || !standIn.process->isRunning()) return;
    // Uses the free function since there is no StandIn object here, and a failed reset must lead
    // to a new start, not to an exception as in control().
    const auto reply = hftest::send(standIn.hosts[kControlHost] + "/__reset", "POST", {}, kControlHeaders);
    if (reply.status == 200) return;
    // A stand-in that cannot go back to its seeded world is of no use to the next test: it starts another.
    std::cerr << "[ STAND-IN ] reset failed (" << reply.status << "); the next test starts a new stand-in\n";
    standIn.process.reset();
}

// The reference points into the shared process object and lasts no longer than that object.
const std::string& StandIn::settingsFile() const { return shared().process->settingsFile(); }

std::string StandIn::host(const std::string& key) const {
    const auto found = hosts_.find(key);
    if (found == hosts_.end()) throw std::runtime_error("the stand-in has no setting " + key);
    return found->second;
}

std::string StandIn::url(const std::string& hostKey, const std::string& pathAndQuery) const {
    return host(hostKey) + pathAndQuery;
}

ns::UrlResponse StandIn::send(const std::string& hostKey, const std::string& method,
                              const std::string& pathAndQuery, const std::string& body,
                              const ns::HeaderList& headers) {
    return hftest::send(url(hostKey, pathAndQuery), method, body, headers);
}

std::string StandIn::control(const std::string& method, const std::string& pathAndQuery, const std::string& body) {
    const auto reply = send(kControlHost, method, pathAndQuery, body, kControlHeaders);
    if (reply.status != 200) {
        throw std::runtime_error("stand-in control call " + pathAndQuery + " failed: " + reply.body);
    }
    return reply.body;
}

void StandIn::reset() { control("POST", "/__reset"); }

// Posted to the service's own port, not through control(), since that port decides which service
// the rules apply to.
void StandIn::script(const std::string& hostKey, const std::string& ruleJson) {
    const auto reply = send(hostKey, "POST", "/__script", ruleJson, kControlHeaders);
    if (reply.status != 200) throw std::runtime_error("stand-in refused the script: " + reply.body);
}

std::string StandIn::log(const std::string& service) {
    return control("GET", service.empty() ? "/__log" : "/__log?service=" + service);
}

void StandIn::release() { control("POST", "/__release"); }

void StandIn::clearLog() { control("POST", "/__log/clear"); }

void StandIn::setClock(std::int64_t secondsSinceEpoch) {
    control("POST", "/__clock", ns::toJson(ns::Value::dictionary({{"now", secondsSinceEpoch}})));
}

std::int64_t StandIn::clock() {
    const auto reply = ns::parseJson(control("GET", "/__clock"));
    const auto now = reply ? (*reply)["now"].asInt64() : std::nullopt;
    if (!now) throw std::runtime_error("unreadable clock");
    return *now;
}

void StandIn::tick() { control("POST", "/__tick"); }

void StandIn::closePort(const std::string& hostKey) {
    // The product port is refused because control calls, the reset that reopens ports among them,
    // go through it. Otherwise the service is the key without its ending: "sina_v2_host" has 12
    // characters, less 5 gives "sina_v2".
    if (hostKey == kControlHost || !hostKey.ends_with("_host")) {
        throw std::invalid_argument("cannot close the port of " + hostKey);
    }
    const std::string service = hostKey.substr(0, hostKey.size() - std::string_view("_host").size());
    control("POST", "/__close", ns::toJson(ns::Value::dictionary({{"service", service}})));
}

}  // namespace hftest
