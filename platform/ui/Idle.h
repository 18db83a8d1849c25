#pragma once

namespace ui {

// Whether the program is at rest: no worker running (no request, no picture being read), no view animation in
// flight, and nothing on the main loop due within `soonSeconds` (a delayed load, the end of an animation).
bool isIdle(double soonSeconds = 0.5);
// Runs the main loop until the program is at rest, for at most `realTimeoutSeconds` of real time; false when it
// never came to rest.
bool waitUntilIdle(double realTimeoutSeconds = 10);

}  // namespace ui
