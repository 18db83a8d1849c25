#pragma once

#include <string>

namespace ns {

// What the application tells the platform about itself. Handed over by its main before anything else runs, and
// again whenever a part of it changes (a test pointing the program at another service).
struct Configuration {
    std::string name;        // shown by the desktop window and the status bar, and naming the log's lines
    std::string identifier;  // names the user-defaults file: IDENTIFIER.plist
    std::string homeFolder;  // the root of the data folders (see Paths.h)
    std::string resourcesFolder;           // the read-only resources shipped with the application
    std::string caFile;                    // the certificates TLS trusts; "": the system's
    std::string reachabilityProbeAddress;  // the IPv4 address whose route tells whether the network is reachable
    std::string logLevel;                  // "debug", "info", "warn", "error" or "off"; anything else: "warn"
};

void configure(Configuration configuration);
// A copy of the configuration last handed over; every member empty before the first.
Configuration configuration();

}  // namespace ns
