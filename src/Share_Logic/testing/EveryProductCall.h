/*
 * Builds two lists of closures over the static functions of Service and runs none of them: a
 * request is made only when the caller invokes an entry. The first list hands back each call's
 * verdict beside a label, so a test can compare it with the reply it scripted and name the call
 * that differs. The second drops the results, leaving only that the call returned, and what it
 * wrote to the message, to be seen. Closures that report errors share the caller's one string by
 * reference, so they should run one after another, with the text read before the next call.
 */
#pragma once

// Every call of the product server's client, with plausible arguments, for feeding them replies of any kind: those
// that answer yes or no, and the rest. The error texts go to `msg`, which must outlive the calls.

#include "Share_Logic/Service.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The split follows what a caller can check: a call belongs in yesOrNo when its bool alone tells
// success, otherwise in others.
struct ProductCalls {
    // The label is a bare pointer that is not copied, so it has to be a string literal or
    // something else that outlives the list.
    std::vector<std::pair<const char*, std::function<bool()>>> yesOrNo;
    // With no label here, a failing entry can be told only by its position in the list.
    std::vector<std::function<void()>> others;
};

// Defined in a header, so it must stay inline for several source files to include it without
// clashing definitions. Each run returns fresh lists bound to the string passed in; a second run
// with another string leaves the first lists writing to the first.
inline ProductCalls everyProductCall(std::string& msg) {
    // Static so that the closures can name it without capturing it and still find it after this
    // function has returned; a plain local would have to be captured by value.
    static const ns::Bytes kTinyJpeg = {0xff, 0xd8, 0xff, 0xd9};
    ProductCalls calls;
    // Entries that capture nothing never touch the message. Run in order, "bind" leaves in it
    // whatever "login" wrote, so clear the string before each call when judging the text call by
    // call. Copying an entry copies the reference, not the string.
    calls.yesOrNo = {
        {"register", [&msg] { return Service::registrationAccount_Password_Email_ErrorMsg("u", "p", "e@x.cn", &msg); }},
        {"login", [&msg] { return Service::loginAccount_Password_ErrorMsg("u", "p", &msg); }},
        {"bind", [] { return Service::binDingAccount(ns::Value::dictionary({{"type", "sina"}})); }},
        {"unbind", [] { return Service::cancelBinDingA_type("1,2", 1); }},
        {"send", [&msg] { return Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
                           "a", "c", "", "2013-05-07", "1", "2", 1, "1", &msg); }},
        {"edit", [&msg] { return Service::eidtWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_CID_ErrorMsg(
                           "a", "c", "", "2013-05-07", "1", "2", 0, "1", "9", &msg); }},
        {"repost", [&msg] { return Service::replayWeibo_Content_Date_Hour_Minute_nType_nTime_RelayNickname_RelayUserkname_Relayid_ErrorMsg(
                             "a", "c", "2013-05-07", "1", "2", 1, "1", "n", "u", "1", &msg); }},
        {"delete", [&msg] { return Service::deleteSenDRecords_RecordID_DeleteType_nType_ErrorMsg("a", "1", "0", 1, &msg); }},
        {"delete relay", [&msg] { return Service::deleteRelayRecords_RecordID_DeleteType_nType_ErrorMsg("a", "1", "0", 0, &msg); }},
        {"library send", [&msg] { return Service::sentContentLibrary_nType_ErrorMsg(ns::Value::dictionary({{"id", 1}}), 1, &msg); }},
        {"add source", [&msg] { return Service::addNewSource_appKey_appSecret_nType_Platform_bindUrl_ErrorMsg(
                                 "n", "k", "s", 1, 1, "http://x", &msg); }},
        {"delete source", [&msg] { return Service::deleteSource_nType_ErrorMsg("1", 1, &msg); }},
        {"sina token", [] { return Service::saveSinaAccessToken_Expires_UID("t", "60", "1"); }},
        {"sina uid", [] { return Service::setSinaUid("1"); }},
        {"fans login", [&msg] { return Service::LoginAccountForFan_Password_ErrorMsg("u", "p", &msg); }},
        {"install", [] { return Service::recordInst(); }},
        {"device token", [] { return Service::sentDriveToken_IDNum_Type_Vresion("t", "1", 1, "1.0"); }},
    };
    // The (void) casts mark results dropped on purpose, and the closures must return nothing to
    // fit the list's type. A call added here is checked for surviving a reply, not for
    // understanding it; one with a plain bool verdict tells more in the list above.
    calls.others = {
        [] { (void)Service::getallaccount(); },
        [&msg] { (void)Service::loginWithAllAccount_Password_ErrorMsg("u", "p", &msg); },
        [] { (void)Service::weiboLoginAccount_Secret_Type_UID_ExpiresIn("t", "s", "sina", "1", "60"); },
        [] { (void)Service::binDingAccountRefresh("sina"); },
        [] { (void)Service::sentPic_nType(kTinyJpeg, 1); },
        [&msg] { (void)Service::getSendRecords_nType_nPage_Date_ErrorMsg("a", 1, "1", "2013-05-07", &msg); },
        [&msg] { (void)Service::getUnSendRecords_nType_nPage_Date_ErrorMsg("a", 0, "1", "2013-05-07", &msg); },
        [&msg] { (void)Service::getUnRepostRecords_nType_nPage_Date_ErrorMsg("a", 1, "1", "2013-05-07", &msg); },
        [&msg] { (void)Service::getRepostRecords_nType_nPage_Date_ErrorMsg("a", 1, "1", "2013-05-07", &msg); },
        [] { (void)Service::getTimingWeiboWithType_Account(1, "a"); },
        [] { (void)Service::getTypeList(1); },
        [&msg] { (void)Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg("a", "1", "1", "0", 1, &msg); },
        [&msg] { (void)Service::getNewContentLibrary_Tid_Page_Offset_nType_ErrorMsg("a", "1", "1", "20", 1, &msg); },
        [&msg] { (void)Service::getMyFavContentList_nType_ErrorMsg("1", 1, &msg); },
        [&msg] { (void)Service::searchLibrary_KeyWord_PageSize_nType_Page_ErrorMsg("a", "k", 20, 1, 1, &msg); },
        [] { (void)Service::getNewTypeList(1); },
        [&msg] { Service::saveFavoriteContent_Tager_ErrorMsg("1", {}, &msg); },
        [] { Service::DeleFavoriteContent_Tager("1", {}); },
        [] { Service::saveFavPic_Tager("1", {}); },
        [] { Service::deleteFavPic_Tager("1", {}); },
        [] { (void)Service::getPicLibarary_tId_pageSize_nPage("1", "1", "20", "1"); },
        [] { (void)Service::SearchPicLibarary_keyWord_pageSize_nPage("1", "k", "20", "1"); },
        [] { (void)Service::getPicLibararyClassification_pageSize_nPage("1", "20", "1"); },
        [&msg] { (void)Service::getMyFavPicList_pageSize_ErrorMsg("1", "20", &msg); },
        [] { (void)Service::getMyPicList("a"); },
        [] { (void)Service::UploadToMyPic_ntype_withData("a", "1", kTinyJpeg); },  // any text but "error" is the new id
        [&msg] { (void)Service::getSourceList_Sync_ErrorMsg(0, "1", &msg); },
        [&msg] { (void)Service::UsingSource_appSecret_Token_TokenSecret_Expires_Uid_nType_ErrorMsg(
                  "k", "s", "t", "ts", "60", "1", 1, &msg); },
        [&msg] { (void)Service::setAccountSource_Appid_Bid_nType_ErrorMsg("a", "1", "1", "sina", &msg); },
        [] { (void)Service::getSinaUrl(); },
        [] { (void)Service::getSinaAccess("code"); },
        [] { (void)Service::getSinaAnalysis(2); },
        [] { (void)Service::getWeiboAnalysis(ns::Value::dictionary({{"uid", "1"}})); },
        [] { (void)Service::CheckSinaUrl("http://t.cn/x"); },
        [] { (void)Service::getItunesVersion(); },
        [] { (void)Service::getServiceVerson(); },
        [] { (void)Service::getSpecialFriend(); },
        [] { (void)Service::getFollowlist(); },
    };
    // Nothing in the lists points into this function's frame: they hold the caller's string, the
    // static bytes and literals.
    return calls;
}
