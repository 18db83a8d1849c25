#include "foundation/ProcessMemory.h"

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace ns {

namespace {

// A "Name:  1234 kB" line of the kernel's status of this process.
std::size_t statusKilobytes(const char* name) {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return 0;
    char line[256];
    std::size_t kilobytes = 0;
    const std::size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, name, length) == 0 && line[length] == ':') {
            std::sscanf(line + length + 1, "%zu", &kilobytes);
            break;
        }
    std::fclose(status);
    return kilobytes;
}

}  // namespace

std::size_t residentBytes() { return statusKilobytes("VmRSS") * 1024; }

std::size_t peakResidentBytes() { return statusKilobytes("VmHWM") * 1024; }

void returnFreedMemory() {
    // The C library sets its allocator up at its first call, unguarded. Where a sanitizer stands in for malloc, that
    // first call is a trim, and two workers making it at once break the allocator; once it is set up, trims may
    // run at once.
    static std::once_flag setUp;
    bool trimmed = false;
    std::call_once(setUp, [&trimmed] {
        malloc_trim(0);
        trimmed = true;
    });
    if (!trimmed) malloc_trim(0);
}

void setUpAllocator() { mallopt(M_MMAP_THRESHOLD, int(kOwnMappingBytes)); }

}  // namespace ns
