#pragma once

#include <source_location>
#include <typeinfo>

namespace ui {

// Views, controllers, drawing and view animations belong to the main thread. In debug and test builds, reaching
// one of them from another thread ends the program at once with a message naming the class and the operation
// (the function that made the call), so a screen built or changed on a worker fails where it happens instead of
// racing the main thread. Release builds do not check.
#ifdef NDEBUG
inline void requireMainThread(const std::type_info&, const std::source_location& = std::source_location::current()) {}
#else
void requireMainThread(const std::type_info& owner, const std::source_location& where = std::source_location::current());
#endif

}  // namespace ui
