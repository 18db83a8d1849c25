#pragma once

#include <string>

// The application's version as the product server and the app store know it.
extern const char* const kAppVersion;

// A version text read as a decimal number, the platform's way: blanks skipped, reading stops at the first
// character that does not belong to a number, none gives 0. So "1.6.1" is 1.6 and "1.10" is 1.1.
double versionNumber(const std::string& text);
