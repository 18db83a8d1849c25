#pragma once

#include <typeinfo>

namespace ui {

// Where a call was written: the file, line and function of the caller when used as a default argument. Made of the
// compiler's builtins because not every compiler we build with has std::source_location.
struct CallSite {
    const char* file = "";
    unsigned line = 0;
    const char* function = "";

    static constexpr CallSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                      const char* function = __builtin_FUNCTION()) {
        return {file, line, function};
    }
};

// Views, controllers, drawing and view animations belong to the main thread. In debug and test builds, reaching
// one of them from another thread ends the program at once with a message naming the class and the operation
// (the function that made the call), so a screen built or changed on a worker fails where it happens instead of
// racing the main thread. Release builds do not check.
#ifdef NDEBUG
inline void requireMainThread(const std::type_info&, const CallSite& = CallSite::current()) {}
#else
void requireMainThread(const std::type_info& owner, const CallSite& where = CallSite::current());
#endif

}  // namespace ui
