/*
 * Gathers the platform's configuration from two sources: environment variables for folders and log
 * level, and the build settings for the CA file and probe address. The variables are read anew on
 * each call, so a later change shows up in the next configuration.
 */
#include "Settings/AppConfiguration.h"

#include "Settings/BuildSettings.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"

#include <cstdlib>
#include <string>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // Unset and empty variables both come back empty, so callers treat them alike and fall through
    // to their defaults.
    return value ? std::string(value) : std::string();
}

std::string homeFolder() {
    // Taken as it stands, whereas the folders below get "hfpilot" appended: /xdg becomes
    // /xdg/hfpilot.
    if (std::string home = environment("HFPILOT_HOME"); !home.empty()) return home;
    const std::string dataHome = environment("XDG_DATA_HOME");
    return ns::appendPathComponent(dataHome.empty() ? ns::expandTilde("~/.local/share") : dataHome, "hfpilot");
}

std::string resourcesFolder() {
    if (std::string configured = environment("HFPILOT_RESOURCES"); !configured.empty()) return configured;
    // The platform's own tests may run before the bundle is assembled, and then read the source resources.
    if (ns::isFolder(ns::appendPathComponent(HF_BUNDLE_DIR, "fonts"))) return HF_BUNDLE_DIR;
    return ns::appendPathComponent(HF_SOURCE_ROOT, "resources");
}

}  // namespace

ns::Configuration appConfiguration(const BuildSettings& settings) {
    return {.name = "HFPilot",
            .identifier = "hfpilot",
            .homeFolder = homeFolder(),
            .resourcesFolder = resourcesFolder(),
            .helpersFolder = environment("HFPILOT_HELPERS"),
            .caFile = settings.string("ca_file"),
            .reachabilityProbeAddress = settings.string("reachability_probe_address"),
            .logLevel = environment("HFPILOT_LOG")};
}
