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

// Blocks of this size or more are mapped each on its own (see setUpAllocator).
inline constexpr std::size_t kOwnMappingBytes = 1u << 20;
// Sets the process's allocator up for large pictures made and let go on several threads: a block of
// kOwnMappingBytes or more is mapped on its own and goes back to the system as it is freed, whichever thread frees
// it. Left to itself, the allocator raises that bound to the largest block freed so far, after which such blocks
// come from the allocating thread's arena and stay there once freed, where another thread's next picture cannot
// use them. Once, at the start (configure() calls it).
void setUpAllocator();

}  // namespace ns
