/*
 * Compiled only without NDEBUG: returns at once on the main thread, otherwise prints the class and
 * the call site to stderr and aborts.
 */
#include "ui/MainThreadCheck.h"

#ifndef NDEBUG

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

#include "foundation/RunLoop.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace ui {

void requireMainThread(const std::type_info& owner, const CallSite& where) {
    if (ns::isMainThread()) [[likely]]
        return;
    int status = 0;
    // Null if demangling fails, and then the raw type name is printed.
    char* name = abi::__cxa_demangle(owner.name(), nullptr, nullptr, &status);
    std::fprintf(stderr, "%s used off the main thread by %s (%s:%u)\n", name ? name : owner.name(),
                 where.function, where.file, where.line);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    __sanitizer_print_stack_trace();
#endif
    std::abort();
}

}  // namespace ui

#endif
