#pragma once

#include "ui/web/PageEncoding.h"

#include <map>
#include <mutex>
#include <string_view>

namespace ui {

// What `make` makes of an encoding (a table of its bytes), made once per encoding and kept for the process.
template <auto make>
const auto& perEncoding(PageEncoding encoding) {
    using Made = decltype(make(encoding));
    static std::mutex mutex;
    static std::map<std::string_view, Made> made;
    const std::lock_guard lock(mutex);
    const auto found = made.find(encoding.name());
    if (found != made.end()) return found->second;
    return made.emplace(encoding.name(), make(encoding)).first->second;
}

}  // namespace ui
