#pragma once

#include <cstddef>

namespace ns {

// What this process holds in memory now (its resident size) and the most it has held since it started, in
// bytes; 0 when the system does not say.
std::size_t residentBytes();
std::size_t peakResidentBytes();
// Hands the memory the process has freed back to the system, as far as the allocator can: after a large piece of
// work on a worker, whose freed memory the allocator would otherwise keep for that worker. Safe from any thread.
void returnFreedMemory();

}  // namespace ns
