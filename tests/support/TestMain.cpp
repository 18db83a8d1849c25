// Every test process gets its own private home folder, removed when the process ends, and runs its main
// run loop in virtual time.
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Allocations that system libraries keep for the life of the process are not leaks of ours.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" HF_SOURCE_ROOT "/tests/lsan.supp:print_suppressions=0";
}

int main(int argc, char** argv) {
    ::setenv("HF_BINARY_ROOT", HF_BINARY_ROOT, 0);
    std::string pattern = (std::filesystem::temp_directory_path() / "hfpilot-test-XXXXXX").string();
    const char* home = ::mkdtemp(pattern.data());
    if (!home) return 2;
    ::setenv("HFPILOT_HOME", home, 1);
    ns::RunLoop::main().setVirtualTime(true);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return rc;
}
