// hfpilot-filters: the filter worker hfpilot starts for its photo editor. It gets its GPU ready, says so, then
// answers filter requests on its standard input (a socket both ways, carrying frames) until hfpilot closes it, so
// the GL driver it loads lives and goes with it. It opens none of the application's stores.
#include "JQDImageEditor/FilterWorker.h"
#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"
#include "foundation/HelperProcess.h"
#include "foundation/Log.h"
#include "foundation/ProcessMemory.h"

#include <fmt/format.h>

#include <cstdlib>
#include <iostream>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitized build leaves out what system libraries keep for the life of the process, as the tests do.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" HF_SOURCE_ROOT "/tests/lsan.supp:print_suppressions=0";
}
#endif

#if defined(__SANITIZE_THREAD__)
// Nor does it report the races inside system libraries that ThreadSanitizer cannot follow.
extern "C" const char* __tsan_default_options() {
    return "suppressions=" HF_SOURCE_ROOT "/tests/tsan.supp:second_deadlock_stack=1";
}
#endif

int main() {
    // The same settings as hfpilot (handed down in the environment): the resources and the programs' key.
    ns::configure(appConfiguration(BuildSettings::shared()));
    const auto strip = makeFilterStrip();
    FilterWorker::prepareHere();
    std::string error;
    if (ns::frames::write(STDIN_FILENO, FilterWorker::kReady, ns::frames::kNoTimeout, &error))
        while (const auto request = ns::frames::read(STDIN_FILENO, ns::frames::kNoTimeout, &error))
            if (!ns::frames::write(STDIN_FILENO, FilterWorker::answer(*request, strip), ns::frames::kNoTimeout,
                                   &error))
                break;
    if (!error.empty()) ns::log::error("hfpilot-filters: {}", error);
    if (std::getenv("HFPILOT_MEASURE"))
        std::cerr << fmt::format("hfpilot-filters: resident size: peak {:.1f} MB\n",
                                 static_cast<double>(ns::peakResidentBytes()) / (1 << 20));
    return error.empty() ? 0 : 1;
}
