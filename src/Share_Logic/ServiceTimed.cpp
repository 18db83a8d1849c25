// Timed posts and reposts, their picture upload, and the records of one day.
#include "Share_Logic/Service.h"

#include "Share_Logic/ServiceRequest.h"
#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/Text.h"

namespace {

using Test = ServiceReply::Test;

// The form fields of a call whose picture field is sent only when there is a picture.
void addPicture(ns::HeaderList& fields, const std::string& key, const std::string& address) {
    // An empty address leaves the field out altogether rather than sending it empty. The field is
    // appended where the list stands, so the place of this call among the others decides its place
    // in the form.
    if (!address.empty()) fields.emplace_back(key, address);
}

// A call that stores a timed post or repost: the error flag decides, and the error text is the server's "msg".
bool saved(const ServiceReply& reply, std::string* errorMsg) {
    // A reply object without any "error" counts as saved, because a missing flag reads as not set.
    // The error text is written on success as well, so callers go by the result and not by whether
    // the text is empty.
    const bool ok = reply.passes(Test::errorNotSet);
    reply.report(ok, errorMsg);
    return ok;
}

// The server confirms a new timed post in words; a reply that leaves them out did not store one.
bool timedPostSaved(const ServiceReply& reply, std::string* errorMsg) {
    // The whole "msg" must match. An answer such as {"error": false, "msg": "ok"} is a failure,
    // and "ok" is then handed out as the error text.
    const bool ok = reply.passes(Test::errorNotSet) && reply.msgIs("定时微博提交成功");
    reply.report(ok, errorMsg);
    return ok;
}

// Turns the server's status into the word shown in a record. Whatever is neither "0" nor "1"
// counts as failed, so a status of 2 gives "发送失败".
std::string statusWord(const std::string& status) {
    if (status == "0") return "待发送";
    if (status == "1") return "发送成功";
    return "发送失败";
}

// Gives the row text even where the server sent a number: a "cid" of 2 becomes "2". A value that
// is neither leaves the key out of the row, so readers must expect it to be absent.
void copyText(ns::Value& row, const char* to, const ns::Value& from) {
    if (auto text = from.textOrNumber()) row.set(to, *text);
}

void copySendTime(ns::Value& row, const ns::Value& sendtime) {
    // Made at each call, so it follows the device's zone as it is now.
    const ns::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    // Seconds since 1970 are accepted as a number or as text. In a zone eight hours ahead of UTC,
    // 0 becomes "1970-01-01 08:00:00". Without a usable value the row has no "sendtime".
    if (sendtime.isString() || sendtime.isNumber())
        row.set("sendtime", formatter.format(static_cast<double>(sendtime.longLongValue())));
}

// Decides both which server rows are kept and what a row holds: pendingReposts drops rows that are
// not waiting and adds the ids, while reposts keeps every row without those ids.
enum class RecordKind { posts, pendingReposts, reposts };

// Builds a fresh row from chosen keys instead of passing the server's object on, so keys the
// server adds later do not reach the application.
ns::Value recordRow(const ns::Value& server, RecordKind kind) {
    ns::Value row = ns::Value::dictionary();
    const std::string status = server["status"].stringValue();
    if (kind == RecordKind::posts) {
        copyText(row, "cid", server["cid"]);
        // Copied in the shape it came in, which can be an object with a path or a plain text, so
        // readers have to check before looking inside.
        if (!server["picture"].isAbsent()) row.set("picture", server["picture"]);
        copyText(row, "content", server["content"]);
        copySendTime(row, server["sendtime"]);
        row.set("status", statusWord(status));
        return row;
    }
    // Must run before the id is cut out below, because that step reads "relay_url" from the row
    // and not from the server's object.
    for (const char* key : {"relay_url", "relay_username", "relay_nickname", "content"}) copyText(row, key, server[key]);
    copySendTime(row, server["sendtime"]);
    row.set("status", statusWord(status));
    if (kind == RecordKind::pendingReposts) {
        // The reposted status's address ends in its id: scheme, "", host, user, "status", id.
        const auto pieces = ns::splitText(row["relay_url"].stringValue(), "/");
        if (pieces.size() >= 6) row.set("wid", pieces[5]);
        // The server calls a repost's record id "rid"; the row stores it under the key that posts
        // use for theirs.
        copyText(row, "cid", server["rid"]);
    }
    return row;
}

// One page of records: absent (with the error text) when the server gave no usable list.
ns::Value records(const ServiceReply& reply, RecordKind kind, std::string* errorMsg) {
    // The server's answer is its flag set, or its rows.
    if (!reply.isObject() || (!reply.errorFlag() && !reply["rowset"].isArray())) reply.reportUnreadable();
    // A failed or refused call gives an absent value, which callers can tell from the empty array
    // of a day without records. The error text is written only here; after a success it keeps what
    // the caller had in it.
    if (!reply.passes(Test::errorNotSet)) {
        reply.report(false, errorMsg);
        return {};
    }
    ns::Value rows = ns::Value::array();
    for (const ns::Value& server : reply["rowset"].items()) {
        // Entries that are not objects are skipped, so one bad entry does not cost the rest of the
        // page.
        if (!server.isDictionary()) continue;
        // Compared as text, so 0 and "0" both count as waiting.
        if (kind == RecordKind::pendingReposts && server["status"].stringValue() != "0") continue;
        rows.append(recordRow(server, kind));
    }
    return rows;
}

// Shared path of the record lists: the platform picks the server application, the action picks
// posts or reposts, and the kind decides how rows are filtered and built. The action is joined
// into the address unescaped, so pass only fixed words here.
ns::Value recordList(const std::string& action, const ns::HeaderList& fields, int nType, RecordKind kind,
                     std::string* errorMsg) {
    return records(ServiceRequest::post(
                       ServiceRequest::productUrl(ServiceRequest::timingApp(nType) + "/index.php?mod=list&action=" + action),
                       fields),
                   kind, errorMsg);
}

// The mod picks posts ("send") or reposts ("relay") and goes into the address unescaped, so it
// must be a fixed word. Values from the caller travel in the form, where they are encoded.
bool deleteRecord(const std::string& mod, const std::string& account, const std::string& recordId,
                  const std::string& deleteType, int nType, std::string* errorMsg) {
    return saved(ServiceRequest::post(ServiceRequest::productUrl(ServiceRequest::timingApp(nType) + "/index.php?mod=" +
                                                                 mod + "&action=delete"),
                                      {{"id", recordId}, {"record", deleteType}, {"account", account}, {"from", "iphone"}}),
                 errorMsg);
}

}  // namespace

// Uploads the picture and gives its stored address, which the timed post calls take as their
// imageUrl. Every failure gives nullopt without a reason, as there is no error text to write.
std::optional<std::string> Service::sentPic_nType(const ns::Bytes& jpegData, int nType) {
    const ServiceReply reply = ServiceRequest::upload(
        ServiceRequest::productUrl(ServiceRequest::timingApp(nType) + "/index.php?mod=send&action=upload&index=1"),
        {{"from", "iphone"}}, "picture", jpegData);
    // The server names the stored picture between the first two quotes of its reply.
    if (!reply.arrived() || !reply.text()) return std::nullopt;
    // From "parent.uploadsucc('weibo/a.jpg');" this takes the second piece, "weibo/a.jpg". A
    // single quote is enough: "x'weibo/b.jpg" gives "weibo/b.jpg".
    const auto pieces = ns::splitText(*reply.text(), "'");
    // A reply without a quote has one piece, and '' has an empty second one; neither names a
    // picture.
    if (pieces.size() < 2 || pieces[1].empty()) return std::nullopt;
    return pieces[1];
}

bool Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
    const std::string& account, const std::string& content, const std::string& imageUrl, const std::string& date,
    const std::string& hour, const std::string& minute, int nType, const std::string& nTime, std::string* errorMsg) {
    ns::HeaderList fields = {{"mod", "send"}, {"action", "save"}, {"account", account}, {"content", content}};
    // Called between the two parts of the list so that "uploadpic" follows "content" and comes
    // before "date".
    addPicture(fields, "uploadpic", imageUrl);
    fields.insert(fields.end(), {{"date", date}, {"hour", hour}, {"minute", minute}, {"istimer", nTime},
                                 {"inajax", "1"}, {"from", "iphone"}});
    const ServiceReply reply =
        ServiceRequest::post(ServiceRequest::productUrl("/api/index.php?type=%@", {ServiceRequest::typeName(nType)}), fields);
    // A reply that is not JSON is passed on as the error text as it came.
    if (reply.arrived() && !reply.json().isDictionary()) {
        // A maintenance page thus reaches the user in its own words. JSON that is not an object,
        // such as a list, is passed on the same way. Bytes that could not be decoded have no text
        // and give the network error instead.
        if (errorMsg) *errorMsg = reply.text().value_or(kNetworkErrorText);
        return false;
    }
    // Reached by JSON objects and also by calls that failed on the way, which fail the flag test
    // inside.
    return timedPostSaved(reply, errorMsg);
}

bool Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_Mypid_ErrorMsg(
    const std::string& account, const std::string& content, const std::string& imageUrl, const std::string& date,
    const std::string& hour, const std::string& minute, int nType, const std::string& nTime, const std::string& mypid,
    std::string* errorMsg) {
    ns::HeaderList fields = {{"mod", "send"}, {"action", "save"}, {"account", account}, {"content", content}};
    addPicture(fields, "uploadpic", imageUrl);
    fields.insert(fields.end(), {{"date", date}, {"hour", hour}, {"minute", minute}, {"istimer", nTime},
                                 {"mypid", mypid}, {"inajax", "1"}, {"from", "iphone"}});
    const ServiceReply reply =
        ServiceRequest::post(ServiceRequest::productUrl("/api/index.php?type=%@", {ServiceRequest::typeName(nType)}), fields);
    // Unlike the call without mypid, a reply that is not JSON gives the network error text here
    // and not the page itself.
    return timedPostSaved(reply, errorMsg);
}

bool Service::eidtWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_CID_ErrorMsg(
    const std::string& account, const std::string& content, const std::string& imageUrl, const std::string& date,
    const std::string& hour, const std::string& minute, int nType, const std::string& nTime, const std::string& cid,
    std::string* errorMsg) {
    // The id of the record being changed goes out as "id". The account is placed in the address
    // and not in the form, unlike when a post is created.
    ns::HeaderList fields = {{"id", cid}, {"content", content}, {"date", date},
                             {"hour", hour}, {"minute", minute}, {"from", "iphone"}};
    addPicture(fields, "uploadpic", imageUrl);
    fields.emplace_back("istimer", nTime);
    // Any reply without the error flag counts as saved; the confirming words demanded of a new
    // post are not asked for here.
    return saved(ServiceRequest::post(ServiceRequest::productUrl("/api/index.php?mod=send&type=%@&action=save&account=%@&inajax=1",
                                                                 {ServiceRequest::typeName(nType), account}),
                                      fields),
                 errorMsg);
}

bool Service::replayWeibo_Content_Date_Hour_Minute_nType_nTime_RelayNickname_RelayUserkname_Relayid_ErrorMsg(
    const std::string& account, const std::string& content, const std::string& date, const std::string& hour,
    const std::string& minute, int nType, const std::string& nTime, const std::string& relayNickname,
    const std::string& relayUserName, const std::string& relayId, std::string* errorMsg) {
    // A new repost carries the account in its form and has no "id"; the call that edits one sends
    // "id" and moves the account to the address.
    return saved(
        ServiceRequest::post(
            ServiceRequest::productUrl("/api/index.php?mod=relay&type=%@&action=save&inajax=1", {ServiceRequest::typeName(nType)}),
            {{"account", account}, {"content", content}, {"date", date}, {"hour", hour}, {"minute", minute},
             {"diff", "5"}, {"relay_nickname", relayNickname}, {"relay_username", relayUserName},
             {"relay_wid", relayId}, {"istimer", nTime}, {"from", "iphone"}}),
        errorMsg);
}

bool Service::editBoardWeibo_Content_Relay_nickname_Relay_username_Relay_wid_Date_Hour_Minute_nType_nTime_CID_ErrorMsg(
    const std::string& account, const std::string& content, const std::string& relayNickname,
    const std::string& relayUserName, const std::string& relayWid, const std::string& date, const std::string& hour,
    const std::string& minute, int nType, const std::string& nTime, const std::string& cid, std::string* errorMsg) {
    // The values fill the placeholders in order, type first and account second, so changing the
    // order of the query means changing the list of values too.
    return saved(ServiceRequest::post(
                     ServiceRequest::productUrl("/api/index.php?mod=relay&type=%@&action=save&account=%@&inajax=1",
                                                {ServiceRequest::typeName(nType), account}),
                     {{"id", cid}, {"content", content}, {"date", date}, {"hour", hour}, {"minute", minute},
                      {"relay_username", relayUserName}, {"relay_nickname", relayNickname}, {"relay_wid", relayWid},
                      {"diff", "10"}, {"from", "iphone"}, {"istimer", nTime}}),
                 errorMsg);
}

ns::Value Service::getSendRecords_nType_nPage_Date_ErrorMsg(const std::string& account, int nType,
                                                           const std::string& page, const std::string& date,
                                                           std::string* errorMsg) {
    return recordList("sendJson",
                      {{"account", account}, {"date", date}, {"page", page}, {"inajax", "1"}, {"from", "iphone"}},
                      nType, RecordKind::posts, errorMsg);
}

ns::Value Service::getUnSendRecords_nType_nPage_Date_ErrorMsg(const std::string& account, int nType,
                                                             const std::string& page, const std::string& date,
                                                             std::string* errorMsg) {
    // Gives the same rows as the call for sent records, whatever their status. A caller that wants
    // only waiting posts has to look at "status" itself.
    return getSendRecords_nType_nPage_Date_ErrorMsg(account, nType, page, date, errorMsg);
}

ns::Value Service::getUnRepostRecords_nType_nPage_Date_ErrorMsg(const std::string& account, int nType,
                                                               const std::string& page, const std::string& date,
                                                               std::string* errorMsg) {
    // Asks the server for the same list as the call for all reposts; the kind passed on is what
    // leaves only the waiting ones and gives them "wid" and "cid".
    return recordList("relayJson",
                      {{"account", account}, {"date", date}, {"page", page}, {"from", "iphone"}, {"inajax", "1"}},
                      nType, RecordKind::pendingReposts, errorMsg);
}

ns::Value Service::getRepostRecords_nType_nPage_Date_ErrorMsg(const std::string& account, int nType,
                                                             const std::string& page, const std::string& date,
                                                             std::string* errorMsg) {
    // These rows keep every status but carry neither "wid" nor "cid".
    return recordList("relayJson",
                      {{"account", account}, {"date", date}, {"page", page}, {"inajax", "1"}, {"from", "iphone"}},
                      nType, RecordKind::reposts, errorMsg);
}

bool Service::deleteSenDRecords_RecordID_DeleteType_nType_ErrorMsg(const std::string& account,
                                                                   const std::string& recordId,
                                                                   const std::string& deleteType, int nType,
                                                                   std::string* errorMsg) {
    return deleteRecord("send", account, recordId, deleteType, nType, errorMsg);
}

bool Service::deleteRelayRecords_RecordID_DeleteType_nType_ErrorMsg(const std::string& account,
                                                                    const std::string& recordId,
                                                                    const std::string& deleteType, int nType,
                                                                    std::string* errorMsg) {
    return deleteRecord("relay", account, recordId, deleteType, nType, errorMsg);
}

ns::Value Service::getTimingWeiboWithType_Account(int type, const std::string& account) {
    // Only 1 means Sina here: a type of 2 gives "tencent", whereas ServiceRequest::typeName()
    // gives "sina" for any number but 0. The two must not be swapped for each other.
    const std::string typeName = type == 1 ? "sina" : "tencent";
    ns::log::debug("timed-post days of type {}", typeName);
    const ServiceReply reply =
        ServiceRequest::post(ServiceRequest::productUrl("/api/index.php?mod=member&action=sendlist&inajax=1&from=iphone"),
                             {{"type", typeName}, {"account", account}});
    // An absent value means the call failed; there is no error text to say why.
    if (!reply.passes(Test::errorNotSet)) return {};
    ns::Value dates = ns::Value::array();
    // Each entry is a count of seconds, as a number or as text, and becomes a date value.
    for (const ns::Value& seconds : reply["list"].items())
        dates.append(ns::Value::date(static_cast<double>(seconds.longLongValue())));
    return dates;
}
