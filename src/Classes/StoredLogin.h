#pragma once

#include <string>

#include "foundation/Value.h"

// The logins an earlier session left, and the automatic login at launch that uses them.
//
// The product login is kept by OverallMsg::saveAccount_PassWord. The microblog login is the account record
// last used to log in with a microblog account: the record under the user-defaults key "HFWeboAccount_2.0"
// without its secret fields ("token", "key", "secret", "appsecret"), which the credential store keeps (service
// "HFWeboAccount_2.0", account the record's "name").
class StoredLogin {
public:
    // Tries the stored product login, else the stored microblog login, and fills the session state on
    // success. A failure shows the server's message, "网络异常" when the server could not be reached, or
    // "绑定账号信息过期，请重新登陆鹤帆账号！" when the microblog login is no longer bound, and leaves the stored
    // logins for the next launch. Blocks for the requests; may run on
    // a worker, whose alert is then shown on the main thread.
    static bool AutoLogin();

    // Reads the bound-account lists again after an account was bound or unbound: through the stored product login
    // (logged in again; the logged-in flag stays as it was), else the stored microblog login (which marks the
    // product account logged in). False when neither gave the lists: a refused product login shows the server's
    // message, a refused microblog login "绑定账号信息过期，请重新登陆鹤帆账号！", no stored login nothing. Blocks.
    static bool accountRelsh();

    // Asks the product server for the product account the microblog login record is bound to: the reply with the
    // account lists, absent when it is bound to none or the server could not be asked (then `errorMsg`, when
    // given, becomes "网络异常").
    static ns::Value weiboLoginAccount(const ns::Value& record, std::string* errorMsg = nullptr);
    // A login reply fills the session state: the product account logged in and its bound account lists.
    static void takeLogin(const ns::Value& result);
    // The same without touching the logged-in flag.
    static void takeLists(const ns::Value& result);

    // False, with nothing stored, when the credential store refuses the secret fields.
    static bool saveWeiboAccount(const ns::Value& record);
    // The stored record with its secret fields; absent when none is stored. Secret fields an earlier version left
    // in the defaults move to the credential store.
    static ns::Value weiboAccount();
    static void removeWeiboAccount();

    // Logs the user out: every cookie; the recent topics, broadcast targets and kept posting identity of every bound
    // account; every fans-analysis record; the held microblog login and the session's kept identity; a fresh session state with the saved display settings
    // (workers still running keep the one they hold); the stored logins, the current-account name, the local
    // account list and the menus saved without an account, with their credentials. False when something could
    // not be removed; what was removed before stays removed.
    static bool logOut();
};
