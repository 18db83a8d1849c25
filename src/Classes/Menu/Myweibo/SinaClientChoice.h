#pragma once

#include "Share_Logic/OverallData.h"

// Sina reads go through the version-1 client only while the product account is logged in and the working account
// is not served by version 2; every other case reads through a version-2 client.
inline bool readsThroughSinaVersion1(const OverallData& data) { return data.bCheckHFAccount() && !data.bCheckSian2(); }
