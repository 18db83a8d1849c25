#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "foundation/Value.h"

class Status;
namespace ui {
class ViewController;
}

// What the status detail page hands to the composers: which composer, the hand-over dictionary (all values texts)
// and the status itself.
enum class StatusComposerKind { repost, comment, quote };

struct StatusComposerRequest {
    StatusComposerKind kind = StatusComposerKind::repost;
    ns::Value handOver;  // the repost or comment dictionary; absent for a quote
    bool reply = false;  // a comment that answers the comment "replyId"
    std::shared_ptr<Status> status;
};

// The composers present themselves over the page through one opener, which the composing screens install.
using StatusComposerOpener = std::function<void(ui::ViewController& page, const StatusComposerRequest& request)>;
void setStatusComposerOpener(StatusComposerOpener opener);
// Hands the request to the installed opener; without one nothing opens.
void openStatusComposer(ui::ViewController& page, const StatusComposerRequest& request);

// The status a repost addresses: the shown one, or, opened from a comments or mentions list, the status it
// reposts or comments on. Null when there is none.
std::shared_ptr<Status> repostTarget(const std::shared_ptr<Status>& shown, bool bCheckReply);

// The repost dictionary: "status" ("1" when the shown status reposts another), "text", "name", "uid", "weiId".
// Absent when a value is missing (no text, no author name, no target).
ns::Value repostHandOver(const Status& shown, bool bCheckReply);
// The comment dictionary: "weiboId" (and "replyId" for a reply to a comment), "text", "name", "uid". Opened from
// the comments list the shown status is a comment and the composer replies to it.
ns::Value commentHandOver(const Status& shown, bool bCheckReply, int nFromeView);
