#include "AppVersion.h"

const char* const kAppVersion = HF_VERSION;
