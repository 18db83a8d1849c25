#pragma once

#include "foundation/Configuration.h"

class BuildSettings;

// What this application tells the platform: its name; its data folder (HFPILOT_HOME, else $XDG_DATA_HOME/hfpilot,
// else ~/.local/share/hfpilot); its resources (HFPILOT_RESOURCES, else the build's bundle of resources/ and the
// pictures drawn at build time, else the source tree's resources/); the log level (HFPILOT_LOG); and the CA file
// and reachability probe address of `settings`.
ns::Configuration appConfiguration(const BuildSettings& settings);
