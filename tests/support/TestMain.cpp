// Every test process gets its own private home folder, removed when the process ends, runs its main run
// loop in virtual time, and finds no service at the compiled-in addresses.
#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"

#include "foundation/Files.h"
#include "foundation/Json.h"
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Allocations that system libraries keep for the life of the process are not leaks of ours.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" HF_SOURCE_ROOT "/tests/lsan.supp:print_suppressions=0";
}

namespace {

// Unless a test points the application elsewhere (the stand-in fixture does), every service host is a closed
// loopback port: a test never reaches whatever happens to listen on the compiled-in default ports.
void pointHostsAtAClosedPort(const std::string& home) {
    const auto compiled = ns::readFile(HF_SOURCE_ROOT "/settings/build_settings.json");
    const auto settings = compiled ? ns::parseJson(*compiled) : std::nullopt;
    if (!settings) return;
    ns::Value hosts = ns::Value::dictionary();
    for (const auto& key : settings->keys()) {
        if (key.size() < 5 || key.compare(key.size() - 5, 5, "_host") != 0) continue;
        const std::string value = (*settings)[key].stringValue();
        const auto scheme = value.find("://");
        hosts.set(key, (scheme == std::string::npos ? "" : value.substr(0, scheme + 3)) + "127.0.0.1:1");
    }
    const std::string path = home + "/closed-hosts.json";
    if (ns::writeFileAtomically(path, ns::toJson(hosts))) ::setenv("HFPILOT_SETTINGS", path.c_str(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("HF_BINARY_ROOT", HF_BINARY_ROOT, 0);
    std::string pattern = (std::filesystem::temp_directory_path() / "hfpilot-test-XXXXXX").string();
    const char* home = ::mkdtemp(pattern.data());
    if (!home) return 2;
    ::setenv("HFPILOT_HOME", home, 1);
    pointHostsAtAClosedPort(home);
    // Read afresh, not shared: a fixture may still point the application at other settings before they are used.
    ns::configure(appConfiguration(BuildSettings::load()));
    ns::RunLoop::main().setVirtualTime(true);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return rc;
}
