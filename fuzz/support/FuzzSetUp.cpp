// Every fuzz program works in its own private home folder, removed when it ends, with the log quiet and the main
// run loop in virtual time, as the tests do.
#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"

#include "foundation/RunLoop.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Allocations that system libraries keep for the life of the process are not leaks of ours.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" HF_SOURCE_ROOT "/tests/lsan.supp:print_suppressions=0";
}

namespace {

std::string& home() {
    static std::string folder;
    return folder;
}

void removeHome() {
    std::error_code ec;
    std::filesystem::remove_all(home(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "hfpilot-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    home() = pattern;
    std::atexit(removeHome);
    ::setenv("HFPILOT_HOME", pattern.c_str(), 1);
    ::setenv("HFPILOT_LOG", "off", 0);
    ::setenv("HF_SOURCE_ROOT", HF_SOURCE_ROOT, 0);
    ns::configure(appConfiguration(BuildSettings::load()));
    // Registered after the configuration exists, so it runs before the configuration is destroyed: a worker still
    // fetching when the run ends must not read it afterwards.
    std::atexit([] { ns::endWorkersForTesting(20); });
    ns::RunLoop::main().setVirtualTime(true);
    return 0;
}
