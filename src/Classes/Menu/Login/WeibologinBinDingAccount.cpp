/*
 * Holds a microblog login until the product server has bound it to an account. The shared object
 * has no data of its own: the record lives in the OverallData session, where setWeibiDic puts it
 * and binDingWeiboRefresh or clear removes it. LoginViewController::loginAndFill calls bCheckWeibo
 * and then binDingWeiboRefresh after a product login.
 */
#include "Classes/Menu/Login/WeibologinBinDingAccount.h"

#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"

namespace {

// Whether the server's account lists hold the microblog account of the login record.
bool listsCarry(const ns::Value& lists, const ns::Value& record) {
    for (const ns::Value& account : lists["ST"].items())
        if (account["name"] == record["name"] && account["type"] == record["type"]) return true;
    return false;
}

}  // namespace

WeibologinBinDingAccount& WeibologinBinDingAccount::sharedWeibologinBinDingAccount() {
    static WeibologinBinDingAccount holder;
    return holder;
}

bool WeibologinBinDingAccount::setWeibiDic(ns::Value record) {
    OverallData::sharedOverallData()->setHeldWeiboLogin(std::move(record));
    return true;
}

bool WeibologinBinDingAccount::bCheckWeibo() const { return loginWeiboDic().isDictionary(); }

ns::Value WeibologinBinDingAccount::loginWeiboDic() const {
    return OverallData::sharedOverallData()->heldWeiboLogin();
}

ns::Value WeibologinBinDingAccount::binDingWeiboRefresh() {
    // Fetched once, so the record is released from the session it was read from, even if a logout
    // replaces the shared one during the request.
    const auto session = OverallData::sharedOverallData();
    const ns::Value record = session->heldWeiboLogin();
    if (!record.isDictionary()) return {};
    // A record of type "QQ" is sent as "tencent", any other type as "sina".
    ns::Value lists = Service::binDingAccountRefresh(record["type"].stringValue() == "QQ" ? "tencent" : "sina");
    // If the lists lack the account, the record stays held and the next product login tries again.
    if (listsCarry(lists, record)) session->releaseHeldWeiboLogin(record);
    return lists;
}

void WeibologinBinDingAccount::clear() { OverallData::sharedOverallData()->setHeldWeiboLogin({}); }

bool WeibologinBinDingAccount::bangDing() {
    const ns::Value record = loginWeiboDic();
    return record.isDictionary() && bangDingAccount(record);
}

bool WeibologinBinDingAccount::bangDingAccount(const ns::Value& record) {
    // A login record names its fields as an account record does; the server wants them as a bind record.
    return Service::binDingAccount(ns::Value::dictionary({{"uid", record["name"].stringValue()},
                                                          {"token", record["key"].stringValue()},
                                                          {"secret", record["secret"].stringValue()},
                                                          {"type", record["type"].stringValue()}}));
}
