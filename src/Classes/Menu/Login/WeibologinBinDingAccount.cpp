#include "Classes/Menu/Login/WeibologinBinDingAccount.h"

#include "Share_Logic/Service.h"
#include "foundation/TestingReset.h"

WeibologinBinDingAccount& WeibologinBinDingAccount::sharedWeibologinBinDingAccount() {
    static ns::SharedInstance<WeibologinBinDingAccount> holder(
        [] { return std::unique_ptr<WeibologinBinDingAccount>(new WeibologinBinDingAccount); });
    return holder.get();
}

bool WeibologinBinDingAccount::setWeibiDic(ns::Value record) {
    std::lock_guard lock(mutex_);
    loginWeiboDic_ = std::move(record);
    return true;
}

bool WeibologinBinDingAccount::bCheckWeibo() const {
    std::lock_guard lock(mutex_);
    return loginWeiboDic_.isDictionary();
}

ns::Value WeibologinBinDingAccount::loginWeiboDic() const {
    std::lock_guard lock(mutex_);
    return loginWeiboDic_;
}

ns::Value WeibologinBinDingAccount::binDingWeiboRefresh() {
    ns::Value pending;
    {
        std::lock_guard lock(mutex_);
        pending = std::move(loginWeiboDic_);
        loginWeiboDic_ = ns::Value();
    }
    if (!pending.isDictionary()) return {};
    return Service::binDingAccountRefresh(pending["type"].stringValue() == "QQ" ? "tencent" : "sina");
}

void WeibologinBinDingAccount::clear() { setWeibiDic(ns::Value()); }
