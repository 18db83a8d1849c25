// The application's own list files, as a damaged or foreign file would leave them: the drafts, an offline list
// and the defaults store. Each reads or refuses; a file that is refused is never replaced unread.
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OverallMsg.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::string drafts = GlobalMethods::getLoadDataPath("unsendList");
    ns::removeItem(drafts + ".unreadable");
    if (!ns::writeFileAtomically(drafts, bytes)) std::abort();
    const bool draftsRead = GlobalMethods::unsendList().has_value();
    GlobalMethods::deleteUnsendWeibo(0);
    if (!draftsRead && ns::readFile(drafts) != bytes) std::abort();

    auto& lists = OverallMsg::sharedOverallMsg();
    const auto offline = lists.getLoadDataPath("17");
    if (!offline || !ns::writeFileAtomically(*offline, bytes)) std::abort();
    (void)lists.readData("17");

    const std::string defaultsPath = ns::appendPathComponent(ns::documentsFolder(), "defaults.plist");
    ns::removeItem(defaultsPath + ".unreadable");
    if (!ns::writeFileAtomically(defaultsPath, bytes)) std::abort();
    ns::UserDefaults defaults(defaultsPath);
    (void)defaults.stringForKey("theme_used");
    (void)defaults.setObject("k", "v");
    const std::string aside = defaultsPath + ".unreadable";
    if (ns::fileExists(aside) && ns::readFile(aside) != bytes) std::abort();
    return 0;
}
