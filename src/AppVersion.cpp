/*
 * Fixes the version text at compile time and turns version texts into comparable numbers.
 */
#include "AppVersion.h"

#include "foundation/Value.h"

const char* const kAppVersion = HF_VERSION;

double versionNumber(const std::string& text) { return ns::Value(text).doubleValue(); }
