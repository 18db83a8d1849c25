#pragma once

#include "foundation/Value.h"

// The microblog login that found no product account bound to it, held so that the next product login or
// registration asks the product server to bind it to that account. It stays until the server's account lists
// carry it, a bound microblog login replaces the need for it (clear), or the session it was made in ends: the
// login is held by the session state, so a logout, which replaces the session, lets it go. Safe from any thread.
class WeibologinBinDingAccount {
public:
    static WeibologinBinDingAccount& sharedWeibologinBinDingAccount();

    // Replaces the pending login record.
    bool setWeibiDic(ns::Value record);
    bool bCheckWeibo() const;
    // The pending login record of the current session, or absent.
    ns::Value loginWeiboDic() const;
    // Asks the server to bind the pending login to the product account just logged in. The account-list
    // dictionary of the reply, or absent (also with nothing pending). The login is let go once the lists carry it.
    ns::Value binDingWeiboRefresh();
    void clear();

    // Binds a microblog login record (its "name", "key", "secret" and "type") to the product account logged in now;
    // bangDing binds the pending one (false with nothing pending).
    bool bangDing();
    bool bangDingAccount(const ns::Value& record);

private:
    WeibologinBinDingAccount() = default;
};
