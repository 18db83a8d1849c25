#pragma once

// The application's version as the product server and the app store know it.
extern const char* const kAppVersion;
