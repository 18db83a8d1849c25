#pragma once

// The application's version as the product server and the app store know it.
inline constexpr const char* kAppVersion = HF_VERSION;
