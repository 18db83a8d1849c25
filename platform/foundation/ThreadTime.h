#pragma once

namespace ns {

// The CPU time the calling thread has spent, in seconds: what a piece of work costs, whatever else runs beside it.
double threadCpuSeconds();

}  // namespace ns
