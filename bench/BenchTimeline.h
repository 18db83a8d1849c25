#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "foundation/RunLoop.h"

namespace bench {

// A fresh private home and the application's configuration, with the session's settings for timeline rows: the
// font size, pictures shown, and the rows' pictures loaded. The home's caches are the caller's to fill. Once per
// run: false when it was started before.
inline bool startTimelineSession() {
    static bool started = false;
    if (started) return false;
    started = true;
    // This thread is the main one: the first thread to ask which is main becomes it, and a worker decoding a
    // picture must not be the first.
    ns::RunLoop::main();
    std::string home = (std::filesystem::temp_directory_path() / "hfpilot-bench-XXXXXX").string();
    ::setenv("HFPILOT_HOME", ::mkdtemp(home.data()), 1);
    ns::configure(appConfiguration(BuildSettings::shared()));
    const auto session = OverallData::sharedOverallData();
    session->setNFontSize(15);
    session->setBCheckSet(false);
    session->setBCheckloadPic(true);
    for (auto load : {&OVerallimage::getMyWeibo, &OVerallimage::getBroadImage})
        (OVerallimage::sharedOVerallimage().*load)();
    return true;
}

}  // namespace bench
