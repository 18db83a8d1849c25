// Every test gets its own private home folder, runs its main run loop in virtual time, and finds no service at the
// compiled-in addresses. Between two tests the process is put back as it started: workers end, the stand-in goes
// back to its seeded world, the environment is restored and every testing reset runs, so a test program passes
// run whole, in any order.
#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"

#include "foundation/Files.h"
#include "foundation/Json.h"
#include "foundation/RunLoop.h"
#include "foundation/TestingReset.h"
#include "support/StandIn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include <unistd.h>

// Allocations that system libraries keep for the life of the process are not leaks of ours.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" HF_SOURCE_ROOT "/tests/lsan.supp:print_suppressions=0";
}

// Nor are the races that ThreadSanitizer sees inside system libraries it cannot follow.
extern "C" const char* __tsan_default_options() {
    return "suppressions=" HF_SOURCE_ROOT "/tests/tsan.supp:second_deadlock_stack=1";
}

namespace {

// How long a test's workers may take to end once the test is over (a send to a closed port fails at once; a
// stand-in's reply comes within a second).
constexpr double kWorkerGraceSeconds = 30;

// Unless a test points the application elsewhere (the stand-in fixture does), every service host is a closed
// loopback port: a test never reaches whatever happens to listen on the compiled-in default ports.
void pointHostsAtAClosedPort(const std::string& folder) {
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
    const std::string path = folder + "/closed-hosts.json";
    if (ns::writeFileAtomically(path, ns::toJson(hosts))) ::setenv("HFPILOT_SETTINGS", path.c_str(), 0);
}

// Read afresh, not shared: a fixture may still point the application at other settings before they are used.
void configurePlatform() { ns::configure(appConfiguration(BuildSettings::load())); }

std::map<std::string, std::string> environment() {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return variables;
}

// Puts the process back between two tests; each test runs in a fresh home folder below `root`.
class Isolation : public ::testing::EmptyTestEventListener {
public:
    explicit Isolation(std::string root) : root_(std::move(root)), environment_(environment()) {}

    void OnTestStart(const ::testing::TestInfo&) override {
        home_ = root_ + "/home-" + std::to_string(++tests_);
        std::filesystem::create_directory(home_);
        ::setenv("HFPILOT_HOME", home_.c_str(), 1);
        configurePlatform();
        ns::RunLoop::main().setVirtualTime(true);
    }

    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (!ns::endWorkersForTesting(kWorkerGraceSeconds)) {
            std::cerr << "[ ISOLATION ] " << test.test_suite_name() << '.' << test.name()
                      << " left worker threads running\n";
        }
        // While the test's settings still point at it.
        hftest::StandIn::resetAfterTest();
        restoreEnvironment();
        configurePlatform();  // as the program started, whatever the test handed the platform
        ns::runTestingResets();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

private:
    void restoreEnvironment() const {
        for (const auto& [name, value] : environment())
            if (!environment_.count(name)) ::unsetenv(name.c_str());
        for (const auto& [name, value] : environment_) ::setenv(name.c_str(), value.c_str(), 1);
        ::tzset();
    }

    const std::string root_;
    const std::map<std::string, std::string> environment_;
    std::string home_;
    int tests_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    ::setenv("HF_BINARY_ROOT", HF_BINARY_ROOT, 0);
    ::setenv("HFPILOT_HELPERS", HF_HELPERS_FOLDER, 0);
    std::string pattern = (std::filesystem::temp_directory_path() / "hfpilot-test-XXXXXX").string();
    const char* root = ::mkdtemp(pattern.data());
    if (!root) return 2;
    ::setenv("HFPILOT_HOME", root, 1);
    pointHostsAtAClosedPort(root);
    configurePlatform();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Isolation(root));
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return rc;
}
