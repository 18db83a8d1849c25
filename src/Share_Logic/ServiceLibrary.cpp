// The content library, the picture library and favourites.
#include "Share_Logic/Service.h"

#include "Share_Logic/ServiceRequest.h"

namespace {

using Test = ServiceReply::Test;

constexpr const char* kNoMoreText = "没有更多信息";

// Selects what contentPage returns for an accepted reply: just the items, or everything around
// them as well.
enum class PageResult { list, wholeReply };

// A page of the content library: the items under `listKey`, or the whole reply. The error text is the server's
// "msg", or "没有更多信息" when the page holds no item.
ns::Value contentPage(const ServiceReply& reply, const char* listKey, PageResult result, std::string* errorMsg) {
    // A refused or missing reply ends here with an absent value, and its text comes from report
    // and not from the page rules below.
    if (!reply.passes(Test::errorNotSet)) {
        reply.report(false, errorMsg);
        return {};
    }
    const ns::Value& list = reply[listKey];
    // The text is written for accepted replies too: the server's "msg", or an empty text, when
    // there are items, and kNoMoreText when the list is empty or missing. A text alone is
    // therefore no sign of failure; the returned value decides.
    if (errorMsg) *errorMsg = list.isArray() && !list.empty() ? reply.msg().value_or("") : kNoMoreText;
    // In this mode the reply is returned even when the list is missing. In the other mode an empty
    // array is returned as such, and only a missing or misshapen list becomes absent.
    if (result == PageResult::wholeReply) return reply.json();
    return list.isArray() ? list : ns::Value();
}

// The category objects among the values of the reply's top-level object, in the reply's order.
ns::Value categories(const ServiceReply& reply) {
    if (!reply.passes(Test::errorNotSet)) return {};
    ns::Value values = ns::Value::array();
    for (const auto& [key, value] : reply.json().members()) {
        // Plain values beside the categories, such as a message, are left out. A reply with a
        // "msg" text and two objects gives an array of two; the member names are lost, so a
        // category must carry its own id.
        if (value.isDictionary()) values.append(value);
    }
    return values;
}

// The picture library calls share this request and differ only in the fields they pass. The result
// is absent on a refusal; after a success it is whatever lies under "data", even if that was just
// reported as unreadable.
ns::Value pictureList(const ns::HeaderList& fields) {
    const ServiceReply reply = ServiceRequest::post(ServiceRequest::productUrl("/api/index.php"), fields);
    const bool success = reply.passes(Test::msgSuccess);
    // The server's answer is its list under "data", or a refusal in words.
    if (success ? !reply["data"].isArray() : !reply.msg()) reply.reportUnreadable();
    return success ? reply["data"] : ns::Value();
}

}  // namespace

// The platform number selects the application whose path opens the address, so no type field is
// needed in the body.
ns::Value Service::getTypeList(int nType) {
    return categories(ServiceRequest::post(
        ServiceRequest::productUrl(ServiceRequest::timingApp(nType) + "/index.php"),
        {{"action", "types"}, {"mod", "library"}, {"from", "iphone"}, {"inajax", "1"}}));
}

// The items come from "rowset", whereas getNewContentLibrary_Tid_Page_Offset_nType_ErrorMsg reads
// them from "data". Page and offset are passed through as text without a range check.
ns::Value Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg(const std::string& account, const std::string& tid,
                                                                    const std::string& page, const std::string& offset,
                                                                    int nType, std::string* errorMsg) {
    return contentPage(ServiceRequest::post(ServiceRequest::productUrl(ServiceRequest::timingApp(nType) + "/index.php"),
                                            {{"action", "list"}, {"mod", "library"}, {"account", account},
                                             {"tid", tid}, {"page", page}, {"offset", offset}, {"from", "iphone"},
                                             {"inajax", "1"}}),
                       "rowset", PageResult::list, errorMsg);
}

ns::Value Service::getNewContentLibrary_Tid_Page_Offset_nType_ErrorMsg(const std::string& account,
                                                                       const std::string& tid, const std::string& page,
                                                                       const std::string& pageSize, int nType,
                                                                       std::string* errorMsg) {
    // This interface names the platforms the other way round.
    return contentPage(ServiceRequest::post(ServiceRequest::productUrl("/api/index.php?"),
                                            {{"type", nType != 0 ? "tencent" : "sina"}, {"action", "list"},
                                             {"mod", "library"}, {"account", account}, {"tid", tid}, {"page", page},
                                             {"size", pageSize}, {"from", "iphone"}, {"inajax", "1"}}),
                       "data", PageResult::list, errorMsg);
}

// Returns the whole reply, so the caller takes the items from "rowset" itself and can read the
// fields beside it. The "offset" field is fixed at 20; only the page varies.
ns::Value Service::getMyFavContentList_nType_ErrorMsg(const std::string& page, int nType, std::string* errorMsg) {
    // Only type 1 goes to "/timer"; 0 and every other number go to "/time".
    const std::string app = nType == 1 ? "/timer" : "/time";
    return contentPage(
        ServiceRequest::post(ServiceRequest::productUrl(app + "/index.php?mod=library&action=list&op=favorite&inajax=1"),
                             {{"page", page}, {"offset", "20"}, {"from", "iphone"}}),
        "rowset", PageResult::wholeReply, errorMsg);
}

ns::Value Service::searchLibrary_KeyWord_PageSize_nType_Page_ErrorMsg(const std::optional<std::string>& account,
                                                                     const std::string& keyWord, int pageSize,
                                                                     int nType, int page, std::string* errorMsg) {
    ns::HeaderList fields;
    // Without an account the field is left out altogether, which is a different request from one
    // with an empty account.
    if (account) fields.emplace_back("account", *account);
    fields.insert(fields.end(), {{"keyword", keyWord},
                                 {"size", std::to_string(pageSize)},
                                 {"inajax", "1"},
                                 {"type", ServiceRequest::typeName(nType)},
                                 {"from", "iphone"},
                                 {"page", std::to_string(page)}});
    const ServiceReply reply =
        ServiceRequest::post(ServiceRequest::productUrl("/api/index.php?mod=library&action=list"), fields);
    const bool ok = reply.passes(Test::errorNotSet);
    reply.report(ok, errorMsg);
    // Unlike contentPage, this does not treat an empty page specially: a search without hits
    // counts as a success, and the caller must look into the reply to notice it.
    return ok ? reply.json() : ns::Value();
}

// Sends one library item to be saved. The account and the mod and action values go out both in the
// address and in the body, so a change to one place must be made in the other too.
bool Service::sentContentLibrary_nType_ErrorMsg(const ns::Value& item, int nType, std::string* errorMsg) {
    ns::HeaderList fields = {{"mod", "send"}, {"action", "save"}};
    for (const char* key : {"account", "content", "contentpic", "date", "hour", "minute", "contentid", "istimer"}) {
        // Only the keys in this list are sent, and one that is missing or is neither text nor
        // number is left out. An hour stored as the number 9 goes out as the text "9".
        if (auto text = item[key].textOrNumber()) fields.emplace_back(key, *text);
    }
    fields.insert(fields.end(), {{"inajax", "1"}, {"diff", "30"}, {"from", "iphone"}});
    const ServiceReply reply = ServiceRequest::post(
        ServiceRequest::productUrl("/api/index.php?mod=send&type=%@&action=save&account=%@&inajax=1",
                                   {ServiceRequest::typeName(nType), item["account"].stringValue()}),
        fields);
    const bool ok = reply.passes(Test::errorNotSet);
    reply.report(ok, errorMsg);
    return ok;
}

// Filters the reply through categories just as getTypeList does, so both give an array of objects,
// or an absent value on failure. The request goes to the common interface and not to a platform's
// own path.
ns::Value Service::getNewTypeList(int nType) {
    return categories(ServiceRequest::post(
        ServiceRequest::productUrl("/api/index.php?mod=library&action=topcate&inajax=1&from=iPhone"),
        {{ServiceRequest::typeName(nType), "type"}}));
}

// Starts the request and returns at once, so there is no result to check here. The delegate is
// held weakly: the caller must keep it alive for as long as it wants to hear of the outcome. The
// error text is left untouched.
void Service::saveFavoriteContent_Tager_ErrorMsg(const std::string& contentId,
                                                 const std::weak_ptr<kit::FormDataRequestDelegate>& tager,
                                                 std::string* /*errorMsg: never written*/) {
    ServiceRequest::getInBackground(
        ServiceRequest::productUrl("/member.php?mod=content&action=saveFavorite&inajax=1&contentid=%@", {contentId}),
        tager);
}

// The value travels as "id" here and as "contentid" when saving, so the two methods take
// differently named identifiers. As with saving, the call itself tells nothing of the outcome.
void Service::DeleFavoriteContent_Tager(const std::string& favouriteId,
                                        const std::weak_ptr<kit::FormDataRequestDelegate>& tager) {
    ServiceRequest::getInBackground(
        ServiceRequest::productUrl("/member.php?mod=content&action=deletefavorite&id=%@", {favouriteId}), tager);
}

// The action is spelled "jionfav" in the request itself, so it cannot be changed on this side
// alone.
void Service::saveFavPic_Tager(const std::string& pictureId, const std::weak_ptr<kit::FormDataRequestDelegate>& tager) {
    ServiceRequest::getInBackground(
        ServiceRequest::productUrl("/member.php?mod=picture&action=jionfav&pid=%@", {pictureId}), tager);
}

// Uses the same "pid" field as saveFavPic_Tager, so one picture id serves for adding and for
// removing.
void Service::deleteFavPic_Tager(const std::string& pictureId,
                                 const std::weak_ptr<kit::FormDataRequestDelegate>& tager) {
    ServiceRequest::getInBackground(
        ServiceRequest::productUrl("/member.php?mod=picture&action=delfav&pid=%@", {pictureId}), tager);
}

// Narrows the list by "tid". The arguments are put in by field name, so their order here does not
// matter to pictureList.
ns::Value Service::getPicLibarary_tId_pageSize_nPage(const std::string& type, const std::string& tid,
                                                     const std::string& pageSize, const std::string& page) {
    return pictureList({{"action", "list"}, {"mod", "picture"}, {"from", "iphone"}, {"type", type},
                        {"size", pageSize}, {"page", page}, {"tid", tid}, {"inajax", "1"}});
}

// The same list action as getPicLibarary_tId_pageSize_nPage, with "keyword" in place of "tid".
ns::Value Service::SearchPicLibarary_keyWord_pageSize_nPage(const std::string& type, const std::string& keyWord,
                                                            const std::string& pageSize, const std::string& page) {
    return pictureList({{"action", "list"}, {"mod", "picture"}, {"from", "iphone"}, {"type", type},
                        {"keyword", keyWord}, {"size", pageSize}, {"page", page}, {"inajax", "1"}});
}

// The "cate" action asks for the classification instead of pictures; the answer is still read as a
// list under "data".
ns::Value Service::getPicLibararyClassification_pageSize_nPage(const std::string& type, const std::string& pageSize,
                                                               const std::string& page) {
    return pictureList({{"action", "cate"}, {"mod", "picture"}, {"from", "iphone"}, {"type", type},
                        {"size", pageSize}, {"page", page}, {"inajax", "1"}});
}

// Every failure gives the same network text, even when the server answered with a refusal of its
// own. Success leaves the text alone and returns "list" without checking its type.
ns::Value Service::getMyFavPicList_pageSize_ErrorMsg(const std::string& page, const std::string& pageSize,
                                                     std::string* errorMsg) {
    const ServiceReply reply =
        ServiceRequest::post(ServiceRequest::productUrl("/member.php?mod=picture&action=favorite&inajax=1"),
                             {{"size", pageSize}, {"page", page}});
    if (!reply.passes(Test::errorNotSet)) {
        if (errorMsg) *errorMsg = kNetworkErrorText;
        return {};
    }
    return reply["list"];
}

ns::Value Service::getMyPicList(const std::string& account) {
    const ServiceReply reply = ServiceRequest::post(
        ServiceRequest::productUrl("/member.php?mod=picture&type=tencent&inajax=1&from=iphone"), {{"account", account}});
    // An empty list is turned into an absent value, so an account without pictures looks the same
    // as a failed request. getMyFavPicList_pageSize_ErrorMsg, in contrast, returns an empty list
    // as it is.
    if (!reply.passes(Test::errorNotSet) || reply["list"].empty()) return {};
    return reply["list"];
}

bool Service::UploadToMyPic_ntype_withData(const std::string& account, const std::string& type,
                                           const ns::Bytes& jpegData) {
    // The server answers with the new picture's id as plain text, or "error".
    const ServiceReply reply = ServiceRequest::upload(
        ServiceRequest::productUrl("/member.php?mod=picture&action=swfupload&&operation=upload&from=iphone"),
        {{"account", account}, {"tencent", type}}, "Filedata", jpegData);
    // The arrival test is needed because a missing reply does not carry the word "error" either.
    // The new id is not handed back; the caller learns only whether the upload was accepted.
    return reply.arrived() && reply.text() != "error";
}
