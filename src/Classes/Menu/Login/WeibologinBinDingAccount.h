#pragma once

#include <mutex>

#include "foundation/Value.h"

// The microblog login that found no product account bound to it, held for the rest of the run so that the next
// product login or registration asks the product server to bind it to that account. It is handed out once: using
// it (binDingWeiboRefresh) or abandoning it (clear) empties the holder, so a later login of someone else never
// receives it. Safe from any thread.
class WeibologinBinDingAccount {
public:
    static WeibologinBinDingAccount& sharedWeibologinBinDingAccount();

    // Replaces the pending login record.
    bool setWeibiDic(ns::Value record);
    bool bCheckWeibo() const;
    ns::Value loginWeiboDic() const;
    // Asks the server to bind the pending login to the product account just logged in and empties the holder.
    // The account-list dictionary of the reply, or absent (also with nothing pending).
    ns::Value binDingWeiboRefresh();
    void clear();

private:
    WeibologinBinDingAccount() = default;
    mutable std::mutex mutex_;
    ns::Value loginWeiboDic_;
};
