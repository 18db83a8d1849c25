#pragma once

#include <typeinfo>
#include <version>

#ifdef __cpp_lib_source_location
#include <source_location>
#endif

namespace ui {

// Where a call was written: the file, line and function of the caller when used as a default argument. The
// function is named qualified, with its signature (`void ui::Label::setText(const std::string&)`), where the
// standard library has std::source_location; elsewhere the compiler's builtins give its bare name.
struct CallSite {
    const char* file = "";
    unsigned line = 0;
    const char* function = "";

#ifdef __cpp_lib_source_location
    static constexpr CallSite current(std::source_location here = std::source_location::current()) {
        return {here.file_name(), here.line(), here.function_name()};
    }
#else
    static constexpr CallSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                      const char* function = __builtin_FUNCTION()) {
        return {file, line, function};
    }
#endif
};

// Views, controllers, drawing and view animations belong to the main thread. In debug and test builds, reaching
// one of them from another thread ends the program at once with a message naming the class and the operation
// (the function that made the call, qualified), so a screen built or changed on a worker fails where it happens instead
// of racing the main thread. Release builds do not check.
#ifdef NDEBUG
inline void requireMainThread(const std::type_info&, const CallSite& = CallSite::current()) {}
#else
void requireMainThread(const std::type_info& owner, const CallSite& where = CallSite::current());
#endif

}  // namespace ui
