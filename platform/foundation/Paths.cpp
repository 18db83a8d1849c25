/*
 * Works out where the application keeps its data and finds its resources and helpers, and cuts and
 * joins paths as plain text. The data folders go through homeFolder(), which reads the
 * configuration and creates the home on each call, so no folder is remembered between calls.
 * expandTilde() starts at $HOME instead, not at the configured home.
 */
#include "foundation/Paths.h"

#include "foundation/Configuration.h"
#include "foundation/Files.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace ns {
namespace {

std::string userHome() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset.
    return home && *home ? std::string(home) : std::string("/");
}

std::string folderBelowHome(std::string_view relative) {
    std::string path = appendPathComponent(homeFolder(), relative);
    createFolder(path);
    return path;
}

}  // namespace

std::string homeFolder() {
    const std::string home = configuration().homeFolder;
    // Without a home the data folders would land wherever the process happens to run.
    if (home.empty()) throw std::logic_error("no home folder is configured");
    createFolder(home);
    return home;
}

std::string libraryFolder() { return folderBelowHome("Library"); }
std::string preferencesFolder() { return folderBelowHome("Library/Preferences"); }
std::string cachesFolder() { return folderBelowHome("Library/Caches"); }
std::string documentsFolder() { return folderBelowHome("Documents"); }
std::string temporaryFolder() { return folderBelowHome("tmp"); }

std::string privateRuntimeFolder() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    if (!folder || folder[0] != '/' || ::stat(folder, &status) != 0) return {};
    // Any permission bit for group or others refuses the folder: 0700 & 077 is 0 and passes, 0750
    // & 077 is 050 and does not.
    const bool usersAlone = S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
    return usersAlone ? std::string(folder) : std::string();
}

std::string resourcesFolder() { return configuration().resourcesFolder; }

std::string helpersFolder() {
    if (std::string configured = configuration().helpersFolder; !configured.empty()) return configured;
    std::error_code ec;
    // If the link cannot be read, ec takes the error in place of an exception and the result is an
    // empty string.
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

std::string appendPathComponent(std::string_view path, std::string_view component) {
    while (!component.empty() && component.front() == '/') component.remove_prefix(1);
    std::string result(path);
    // A component of slashes alone is empty by now, and the path comes back without an added
    // separator.
    if (component.empty()) return result;
    if (!result.empty() && result.back() != '/') result += '/';
    result += component;
    return result;
}

std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // Without this case the root would give an empty name, as nothing follows its slash.
    if (path == "/") return "/";
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string deleteLastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    // In "/a" the slash at 0 is the root itself; cutting before it would leave nothing.
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string expandTilde(std::string_view path) {
    if (path == "~") return userHome();
    if (path.starts_with("~/")) return appendPathComponent(userHome(), path.substr(2));
    return std::string(path);
}

}  // namespace ns
