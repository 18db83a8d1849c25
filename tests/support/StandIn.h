#pragma once

// Test fixture: the local stand-in of the remote services (peer/stand_in.py) in a child process, on free
// loopback ports, with a fresh demo world in a folder under HFPILOT_HOME. Starting it points HFPILOT_SETTINGS at
// its settings file and hands the platform its CA, so make it before anything reads the build settings (they are
// read once per process).

#include <cstdint>
#include <map>
#include <string>

#include <sys/types.h>

#include "foundation/UrlLoader.h"

namespace hftest {

class StandIn {
public:
    StandIn();  // throws std::runtime_error when the stand-in does not become ready
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    const std::string& settingsFile() const { return settingsFile_; }
    const std::string& dataDir() const { return dataDir_; }
    // A host setting of the stand-in, e.g. host("product_api_host") == "http://127.0.0.1:PORT".
    std::string host(const std::string& key) const;
    std::string url(const std::string& hostKey, const std::string& pathAndQuery) const;

    // Control API. `ruleJson` is one rule object or a list of them (see peer/README.md); rules apply to the
    // service of `hostKey` unless they name another.
    void reset();
    void script(const std::string& hostKey, const std::string& ruleJson);
    std::string log(const std::string& service = "");  // the request log as JSON text
    void clearLog();
    void setClock(std::int64_t secondsSinceEpoch);
    std::int64_t clock();
    void tick();  // runs the timed work (due timed posts) now

    // One plain request to the stand-in (through the application's HTTP client and its cookie store).
    ns::UrlResponse send(const std::string& hostKey, const std::string& method, const std::string& pathAndQuery,
                         const std::string& body = {}, const ns::HeaderList& headers = {});

    // Closes its input and waits for it to end; returns its exit status (-1 when it had to be killed).
    int stop();

private:
    std::string control(const std::string& method, const std::string& pathAndQuery, const std::string& body = {});

    pid_t pid_ = -1;
    int input_ = -1;
    std::string dataDir_;
    std::string settingsFile_;
    std::map<std::string, std::string> hosts_;
};

}  // namespace hftest
