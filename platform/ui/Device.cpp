/*
 * Asks uname for the kernel's release; a failed call gives an empty string.
 */
#include "ui/Device.h"

#include <sys/utsname.h>

namespace ui {

std::string Device::systemVersion() {
    utsname names{};
    if (::uname(&names) != 0) return "";
    const std::string release = names.release;
    return release.substr(0, release.find('-'));
}

}  // namespace ui
