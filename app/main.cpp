#include "AppVersion.h"
#include "foundation/BuildSettings.h"

#include <cstring>
#include <iostream>

namespace {

void printSettings() {
    for (const auto& [key, value] : ns::BuildSettings::shared().maskedEntries())
        std::cout << key << " = " << value << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "hfpilot " << kAppVersion << "\n";
            return 0;
        }
        if (std::strcmp(argv[i], "--settings") == 0) {
            printSettings();
            return 0;
        }
    }
    std::cout << "hfpilot " << kAppVersion << "\n";
    printSettings();
    return 0;
}
