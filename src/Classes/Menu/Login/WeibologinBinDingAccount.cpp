#include "Classes/Menu/Login/WeibologinBinDingAccount.h"

#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "foundation/TestingReset.h"

namespace {

// Whether the server's account lists hold the microblog account of the login record.
bool listsCarry(const ns::Value& lists, const ns::Value& record) {
    for (const ns::Value& account : lists["ST"].items())
        if (account["name"] == record["name"] && account["type"] == record["type"]) return true;
    return false;
}

}  // namespace

WeibologinBinDingAccount& WeibologinBinDingAccount::sharedWeibologinBinDingAccount() {
    static ns::SharedInstance<WeibologinBinDingAccount> holder(
        [] { return std::unique_ptr<WeibologinBinDingAccount>(new WeibologinBinDingAccount); });
    return holder.get();
}

bool WeibologinBinDingAccount::setWeibiDic(ns::Value record) {
    pending_.set(Pending{std::move(record), OverallData::sharedOverallData()});
    return true;
}

bool WeibologinBinDingAccount::bCheckWeibo() const { return loginWeiboDic().isDictionary(); }

ns::Value WeibologinBinDingAccount::loginWeiboDic() const {
    const Pending pending = pending_.get();
    if (pending.session.lock() != OverallData::sharedOverallData()) return {};
    return pending.record;
}

ns::Value WeibologinBinDingAccount::binDingWeiboRefresh() {
    const ns::Value record = loginWeiboDic();
    if (!record.isDictionary()) return {};
    ns::Value lists = Service::binDingAccountRefresh(record["type"].stringValue() == "QQ" ? "tencent" : "sina");
    if (listsCarry(lists, record)) {
        // Only this login is let go: another may have replaced it meanwhile.
        pending_.update([&](Pending& pending) {
            if (pending.record == record) pending = Pending{};
        });
    }
    return lists;
}

void WeibologinBinDingAccount::clear() { pending_.set(Pending{}); }
