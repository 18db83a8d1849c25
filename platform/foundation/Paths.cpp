#include "foundation/Paths.h"

#include "foundation/Files.h"

#include <cstdlib>

namespace ns {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string userHome() {
    std::string home = environment("HOME");
    return home.empty() ? std::string("/") : home;
}

std::string folderBelowHome(std::string_view relative) {
    std::string path = appendPathComponent(homeFolder(), relative);
    createFolder(path);
    return path;
}

}  // namespace

std::string homeFolder() {
    std::string home = environment("HFPILOT_HOME");
    if (home.empty()) {
        const std::string dataHome = environment("XDG_DATA_HOME");
        home = appendPathComponent(dataHome.empty() ? appendPathComponent(userHome(), ".local/share") : dataHome,
                                   "hfpilot");
    }
    createFolder(home);
    return home;
}

std::string libraryFolder() { return folderBelowHome("Library"); }
std::string preferencesFolder() { return folderBelowHome("Library/Preferences"); }
std::string cachesFolder() { return folderBelowHome("Library/Caches"); }
std::string documentsFolder() { return folderBelowHome("Documents"); }
std::string temporaryFolder() { return folderBelowHome("tmp"); }

std::string resourcesFolder() {
    const std::string configured = environment("HFPILOT_RESOURCES");
    if (!configured.empty()) return configured;
    // The build's bundle holds the resources and the pictures drawn at build time; the platform's own
    // tests may run before it is assembled, and then read the source resources.
    if (isFolder(appendPathComponent(HF_BUNDLE_DIR, "fonts"))) return HF_BUNDLE_DIR;
    return appendPathComponent(HF_SOURCE_ROOT, "resources");
}

std::string appendPathComponent(std::string_view path, std::string_view component) {
    while (!component.empty() && component.front() == '/') component.remove_prefix(1);
    std::string result(path);
    if (component.empty()) return result;
    if (!result.empty() && result.back() != '/') result += '/';
    result += component;
    return result;
}

std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path == "/") return "/";
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string deleteLastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string expandTilde(std::string_view path) {
    if (path == "~") return userHome();
    if (path.starts_with("~/")) return appendPathComponent(userHome(), path.substr(2));
    return std::string(path);
}

}  // namespace ns
