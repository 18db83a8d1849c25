#pragma once

#include <cstddef>

namespace ns {

// What this process holds in memory now (its resident size) and the most it has held since it started, in
// bytes; 0 when the system does not say.
std::size_t residentBytes();
std::size_t peakResidentBytes();

}  // namespace ns
