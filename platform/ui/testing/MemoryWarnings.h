#pragma once

// A memory warning after every step a test takes (each tap, typed text, wait and settle), switched on by the
// environment variable HF_MEMORY_WARNINGS, so that every road meets screens whose views were let go while they
// were covered. Each screen that loses its view this way must show, once it is back on screen, what it showed
// before: as many texts and things to tap (see whatIsMissing). A screen that goes off again, or is still on screen
// when the test ends, without having done so fails the test.
namespace ui::testing {

bool memoryWarningsEachStep();
// Sends the warning (when switched on) and remembers what each screen it unloads showed.
void warnAfterStep();
// Compares the screens that came back with what they showed; called as each step settles.
void checkScreensCameBack();
// Forgets what the let-go screens showed, for a step after which every screen rightly shows something else (an
// account switch: each list comes back on the new account's).
void forgetWhatScreensShowed();

}  // namespace ui::testing
