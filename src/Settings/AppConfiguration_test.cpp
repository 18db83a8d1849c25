/*
 * Checks which source wins for each configuration value, by changing environment variables and
 * building the configuration again after each change. Every change is undone when its object goes
 * out of scope, so the tests do not affect one another or the process's own environment.
 */
#include "Settings/AppConfiguration.h"

#include "Settings/BuildSettings.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, for null, removes) one environment variable for the life of this object.
class EnvironmentChange {
public:
    EnvironmentChange(const char* name, const char* value) : name_(name) {
        // Copied before setenv or unsetenv runs, since either may invalidate the pointer from
        // getenv. An unset variable leaves saved_ without a value, which the destructor tells
        // apart from an empty one.
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvironmentChange() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
        else ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps over a newer change.
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> saved_;
};

const BuildSettings kSettings(R"({"ca_file":"/certs/ca.pem","reachability_probe_address":"10.1.2.3"})", "");

TEST(AppConfiguration, NamesTheApplicationAndPassesOnTheSettingsThePlatformReads) {
    const EnvironmentChange log("HFPILOT_LOG", "debug");
    const ns::Configuration configuration = appConfiguration(kSettings);
    EXPECT_EQ(configuration.name, "HFPilot");
    EXPECT_EQ(configuration.identifier, "hfpilot");
    EXPECT_EQ(configuration.caFile, "/certs/ca.pem");
    EXPECT_EQ(configuration.reachabilityProbeAddress, "10.1.2.3");
    EXPECT_EQ(configuration.logLevel, "debug");
}

TEST(AppConfiguration, HomeIsTheNamedFolderElseXdgElseTheUsersHome) {
    const EnvironmentChange home("HFPILOT_HOME", "/data/pilot");
    EXPECT_EQ(appConfiguration(kSettings).homeFolder, "/data/pilot");
    // A second change to the same variable saves "/data/pilot"; destruction in reverse order puts
    // that back first and the original value last.
    const EnvironmentChange unnamed("HFPILOT_HOME", nullptr);
    const EnvironmentChange xdg("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(appConfiguration(kSettings).homeFolder, "/xdg/hfpilot");
    const EnvironmentChange noXdg("XDG_DATA_HOME", nullptr);
    const EnvironmentChange user("HOME", "/home/pilot");
    EXPECT_EQ(appConfiguration(kSettings).homeFolder, "/home/pilot/.local/share/hfpilot");
}

TEST(AppConfiguration, ResourcesAreTheNamedFolderElseTheBuildsOwn) {
    {
        const EnvironmentChange resources("HFPILOT_RESOURCES", "/opt/pilot/resources");
        EXPECT_EQ(appConfiguration(kSettings).resourcesFolder, "/opt/pilot/resources");
    }
    const EnvironmentChange unnamed("HFPILOT_RESOURCES", nullptr);
    // Either the bundle or the source tree may be the answer, so a file expected in both is looked
    // for instead of a fixed path.
    EXPECT_TRUE(ns::fileExists(ns::appendPathComponent(appConfiguration(kSettings).resourcesFolder, "fonts/fonts.conf")));
}

}  // namespace
