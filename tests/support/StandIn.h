#pragma once

// Test fixture: the local stand-in of the remote services (peer/stand_in.py). A test program starts one stand-in
// at its first use, on free loopback ports, from the seeded world and certificates kept in the build folder; each
// test that makes a StandIn finds it as seeded, and it is reset through its control API after that test.
// Making a StandIn points HFPILOT_SETTINGS at it and hands the platform its CA, so make it before anything reads
// the build settings (they are read once per test).

#include <cstdint>
#include <map>
#include <string>

#include <sys/types.h>

#include "foundation/UrlLoader.h"

namespace hftest {

// One stand-in process with its own world in `dataDir`; it ends when stopped or destroyed.
class StandInProcess {
public:
    explicit StandInProcess(std::string dataDir);  // throws std::runtime_error when it does not become ready
    ~StandInProcess();
    StandInProcess(const StandInProcess&) = delete;
    StandInProcess& operator=(const StandInProcess&) = delete;

    const std::string& settingsFile() const { return settingsFile_; }
    bool isRunning() const;
    // Closes its input and waits for it to end; returns its exit status (-1 when it had to be killed).
    int stop();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::string settingsFile_;
};

class StandIn {
public:
    StandIn();  // throws std::runtime_error when the stand-in cannot be started
    StandIn(const StandIn&) = delete;

    // The test main, after each test: a stand-in that the test used goes back to its seeded world.
    static void resetAfterTest();
    StandIn& operator=(const StandIn&) = delete;

    const std::string& settingsFile() const;
    // A host setting of the stand-in, e.g. host("product_api_host") == "http://127.0.0.1:PORT".
    std::string host(const std::string& key) const;
    std::string url(const std::string& hostKey, const std::string& pathAndQuery) const;

    // Control API. `ruleJson` is one rule object or a list of them (see peer/README.md); rules apply to the
    // service of `hostKey` unless they name another.
    void reset();
    void script(const std::string& hostKey, const std::string& ruleJson);
    // Requests held by a rule with "hold" go on (a reset ends them unanswered instead).
    void release();
    std::string log(const std::string& service = "");  // the request log as JSON text
    void clearLog();
    void setClock(std::int64_t secondsSinceEpoch);
    std::int64_t clock();
    void tick();  // runs the timed work (due timed posts) now
    // The service's port refuses connections until the stand-in is reset (the product port, which control
    // calls use, stays open).
    void closePort(const std::string& hostKey);

    // One plain request to the stand-in (through the application's HTTP client and its cookie store).
    ns::UrlResponse send(const std::string& hostKey, const std::string& method, const std::string& pathAndQuery,
                         const std::string& body = {}, const ns::HeaderList& headers = {});

private:
    std::string control(const std::string& method, const std::string& pathAndQuery, const std::string& body = {});

    std::map<std::string, std::string> hosts_;
};

}  // namespace hftest
