/*
 * Adds the thread clock's whole seconds and nanoseconds into one double.
 */
#include "foundation/ThreadTime.h"

#include <time.h>

namespace ns {

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace ns
