#pragma once

#include <cstddef>
#include <string>

namespace ns {

// What the caches and the whole process may hold, in bytes.
struct Budgets {
    std::size_t fetchedBytes = 8u << 20;      // downloaded bodies the data download-and-cache keeps in memory
    std::size_t diskCacheBytes = 128u << 20;  // the files of each disk cache; the least recently used go first
    std::size_t pictureBytes = 8u << 20;      // each cache of decoded or scaled pictures
    // The resident size past which the program is told that memory runs short; 0: never told.
    std::size_t residentBytes = 96u << 20;
};

// What the application tells the platform about itself. Handed over by its main before anything else runs, and
// again whenever a part of it changes (a test pointing the program at another service).
struct Configuration {
    std::string name;        // shown by the desktop window and the status bar, and naming the log's lines
    std::string identifier;  // names the user-defaults file: IDENTIFIER.plist
    std::string homeFolder;  // the root of the data folders (see Paths.h)
    std::string resourcesFolder;           // the read-only resources shipped with the application
    std::string helpersFolder;             // the helper programs shipped with it; "": the running program's folder
    std::string caFile;                    // the certificates TLS trusts; "": the system's
    std::string reachabilityProbeAddress;  // the IPv4 address whose route tells whether the network is reachable
    std::string logLevel;                  // "debug", "info", "warn", "error" or "off"; anything else: "warn"
    Budgets budgets{};
    // The longest one download (a picture or other data for the caches, a page, a service's reply) may take in all,
    // however steadily it moves.
    double downloadDeadlineSeconds = 60;
};

// Hands the platform its configuration and sets the process up for it (its log, its allocator).
void configure(Configuration configuration);
// A copy of the configuration last handed over; every member empty before the first.
Configuration configuration();
// The budgets of the configuration last handed over (the defaults before the first), without copying the rest.
Budgets budgets();

}  // namespace ns
