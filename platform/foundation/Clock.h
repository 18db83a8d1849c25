#pragma once

#include <cstdint>

namespace ns {

// The current date as seconds since 1970 (UTC). Real time by default; tests set it and move
// it on, for the whole process.
class Clock {
public:
    static double now();
    static std::int64_t nowWholeSeconds();  // rounded down

    static void set(double secondsSince1970);  // from now on the clock stands still at this date
    static void advance(double seconds);       // moves the clock on, whether set or real
    static void useRealTime();                 // back to the machine's time, without offset
};

}  // namespace ns
