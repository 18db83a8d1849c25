/*
 * Collects what a composer needs from the shown status and passes requests to the opener installed
 * last. A builder gives either a complete dictionary or an absent value, never a partly filled
 * one.
 */
#include "Classes/Menu/Myweibo/HomeView/StatusHandOver.h"

#include <string>

#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "foundation/Log.h"

namespace {

// Built on first use, so installing an opener does not depend on the order in which globals are
// initialised.
StatusComposerOpener& installedOpener() {
    static StatusComposerOpener opener;
    return opener;
}

// Written as a signed number: an id above the signed 64-bit range comes out negative, the largest
// one as "-1".
std::string idText(std::uint64_t id) { return std::to_string(static_cast<std::int64_t>(id)); }

// "text", "name" and "uid" of the shown status, or false when one is missing.
bool addAuthorAndText(ns::Value& dictionary, const Status& shown) {
    if (!shown.text || !shown.user || !shown.user->name) return false;
    dictionary.set("text", ns::Value(*shown.text));
    dictionary.set("name", ns::Value(*shown.user->name));
    dictionary.set("uid", ns::Value(idText(shown.user->uid)));
    return true;
}

}  // namespace

void setStatusComposerOpener(StatusComposerOpener opener) { installedOpener() = std::move(opener); }

void openStatusComposer(ui::ViewController& page, const StatusComposerRequest& request) {
    if (!installedOpener()) {
        ns::log::debug("no composer for the status action");
        return;
    }
    installedOpener()(page, request);
}

std::shared_ptr<Status> repostTarget(const std::shared_ptr<Status>& shown, bool bCheckReply) {
    if (!shown) return nullptr;
    return bCheckReply ? shown->retweeted_status : shown;
}

ns::Value repostHandOver(const Status& shown, bool bCheckReply) {
    // Only "weiId" follows the target. For a comment 7 on status 5 it is "5", while text, name and
    // uid are those of 7.
    const Status* target = bCheckReply ? shown.retweeted_status.get() : &shown;
    ns::Value dictionary = ns::Value::dictionary({});
    dictionary.set("status", ns::Value(shown.retweeted_status ? "1" : "0"));
    if (!target || !addAuthorAndText(dictionary, shown)) return {};
    dictionary.set("weiId", ns::Value(idText(target->aid)));
    return dictionary;
}

ns::Value commentHandOver(const Status& shown, bool bCheckReply, int nFromeView) {
    ns::Value dictionary = ns::Value::dictionary({});
    // Here the shown status is itself a comment: comment 7 on status 5 gives weiboId "5" and
    // replyId "7". In the other case the shown status is the one commented on.
    if (bCheckReply && nFromeView == 0) {
        if (!shown.retweeted_status) return {};
        dictionary.set("weiboId", ns::Value(idText(shown.retweeted_status->aid)));
        dictionary.set("replyId", ns::Value(idText(shown.aid)));
    } else {
        dictionary.set("weiboId", ns::Value(idText(shown.aid)));
    }
    if (!addAuthorAndText(dictionary, shown)) return {};
    return dictionary;
}
