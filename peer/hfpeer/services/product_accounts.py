"""Product accounts: registration, logins, the microblog login, bindings and posting identities."""

import re

from ..core import json_reply
from .product_store import (TYPE_ORDER, account, account_lists, add_user, bind_account, binding_of,
                            has_table, is_oauth2_token, password_matches, refused, token_owner, with_session)

EMAIL = re.compile(r"^[^@\s]+@[^@\s]+\.[^@\s]+$")


def _int(text, default=0):
    try:
        return int(str(text).strip())
    except (TypeError, ValueError):
        return default


def _user_by_name(world, username):
    return world.query_one("SELECT * FROM product_users WHERE username = ?", (username or "",))


def register(call):
    username = (call.field("username") or "").strip()
    password = call.field("password") or ""
    email = (call.field("email") or "").strip()
    if not (3 <= len(username) <= 15):
        return refused("用户名长度应为3到15个字符")
    if len(password) < 6:
        return refused("密码不能少于6位")
    if password != call.field("pwdconfirm"):
        return refused("两次输入的密码不一致")
    if not EMAIL.match(email):
        return refused("邮箱格式不正确")
    with call.world.transaction():
        if _user_by_name(call.world, username) is not None:
            return refused("用户已存在")
        add_user(call.world, username, password, email)
    return json_reply({"error": False, "msg": "注册成功"})


def _check_login(call):
    """(user, None) or (None, refusal text)."""
    user = _user_by_name(call.world, call.field("username"))
    if user is None:
        return None, "用户不存在"
    if not password_matches(user, call.field("password") or ""):
        return None, "密码错误"
    return user, None


def member_login(call):
    user, problem = _check_login(call)
    if problem:
        return json_reply({"error": True, "msg": problem})
    return with_session(json_reply({"error": False, "msg": "ok"}), call.new_session(user["id"]))


def api_login(call):
    user, problem = _check_login(call)
    if problem:
        return json_reply({"error": True, "msg": problem})
    token = call.new_session(user["id"])
    reply = {"error": False, "msg": "success", "bindinfo": account_lists(call.world, user["id"])}
    return with_session(json_reply(reply), token)


def select_accounts(call):
    user = call.user
    if user is None:
        return refused()
    return json_reply(account_lists(call.world, user["id"]))


def microblog_login(call):
    """"isbind": a microblog token logs its product user in, or is kept as the session's pending login."""
    type_name = call.field("type") or ""
    uid = call.field("appuid") or ""
    token = call.field("token") or ""
    if type_name not in ("sina", "tencent") or not uid or token_owner(call.world, type_name, token) != uid:
        return refused("授权无效")
    secret = call.field("secret") or None
    expires = _int(call.field("expires_in"))
    expires_at = call.world.now() + expires if expires > 0 else 0
    with call.world.transaction():
        binding = call.world.query_one("SELECT * FROM product_bindings WHERE type = ? AND uid = ?", (type_name, uid))
        if binding is None:
            session_token = call.new_session(call.session["user_id"] if call.session else None)
            call.world.execute(
                "UPDATE product_sessions SET pending_type = ?, pending_uid = ?, pending_token = ?, pending_secret = ?, "
                "pending_expires = ? WHERE token = ?", (type_name, uid, token, secret, expires_at, session_token))
            return with_session(json_reply({"error": True, "msg": "unbound"}), session_token)
        bind_account(call.world, binding["user_id"], type_name, uid, token,
                     None if type_name == "sina" else secret, expires_at)
        session_token = call.new_session(binding["user_id"], keep_pending=False)
    reply = {"error": False, "msg": "success", "bindinfo": account_lists(call.world, binding["user_id"])}
    return with_session(json_reply(reply), session_token)


def sync_pending(call):
    """"sync": binds the session's pending microblog login of that type to the logged-in user."""
    user = call.user
    if user is None:
        return refused()
    session = call.session
    if session["pending_type"] and session["pending_type"] == call.field("type"):
        with call.world.transaction():
            problem = bind_account(call.world, user["id"], session["pending_type"], session["pending_uid"],
                                   session["pending_token"],
                                   None if session["pending_type"] == "sina" else session["pending_secret"],
                                   session["pending_expires"] or 0)
            call.world.execute("UPDATE product_sessions SET pending_type = NULL, pending_uid = NULL, "
                               "pending_token = NULL, pending_secret = NULL, pending_expires = NULL "
                               "WHERE token = ?", (session["token"],))
        if problem:
            return refused(problem)
    return json_reply({"error": False, "msg": "success", "bindinfo": account_lists(call.world, user["id"])})


def client_bind(call):
    user = call.user
    if user is None:
        return refused()
    type_name = call.field("type") or ""
    app = call.field("app") or ""
    uid = call.field("account") or ""
    token = call.field("oauth_token") or ""
    secret = call.field("oauth_token_secret") or ""
    if type_name not in TYPE_ORDER or app != ("time" if type_name == "sina" else "timer") or not uid or not token:
        return json_reply({"error": True, "msg": "error"})
    acct = account(call.world, type_name, uid)
    if acct is None or token_owner(call.world, type_name, token) != acct["uid"]:
        return json_reply({"error": True, "msg": "error"})
    # A Sina token of the OAuth 2.0 interface has no secret; the client then sends a placeholder.
    oauth2 = type_name == "sina" and is_oauth2_token(call.world, token)
    problem = bind_account(call.world, user["id"], type_name, acct["uid"], token, None if oauth2 else secret, 0)
    if problem:
        return json_reply({"error": True, "msg": problem})
    return json_reply({"error": False, "msg": "ok", "v": 1 if oauth2 else 0})


def unbind(call):
    user = call.user
    if user is None:
        return refused()
    type_name = call.field("type") or ""
    ids = [_int(part, -1) for part in (call.field("ids") or "").split(",") if part.strip()]
    with call.world.transaction():
        removed = 0
        for bid in ids:
            removed += call.world.execute("DELETE FROM product_bindings WHERE bid = ? AND user_id = ? AND type = ?",
                                          (bid, user["id"], type_name)).rowcount
    if not removed:
        return refused("没有找到要删除的账号")
    return json_reply({"error": False, "msg": "success"})


# -- posting identities ---------------------------------------------------------------------------


def identity_info(call):
    user = call.user
    if user is None:
        return refused(error=1)
    world = call.world
    custom = {"sina": {}, "tencent": {}}
    for app in world.query("SELECT * FROM product_apps WHERE user_id = ? ORDER BY appid", (user["id"],)):
        binds = []
        for bind in world.query("SELECT * FROM product_app_binds WHERE appid = ? ORDER BY bid", (app["appid"],)):
            entry = {"bid": str(bind["bid"]), "bind_username": bind["uid"], "bind_access_token": bind["token"]}
            if bind["token_secret"] is not None:
                entry["bind_token_secret"] = bind["token_secret"]
            if bind["expires_at"]:
                entry["expires"] = str(bind["expires_at"])
            binds.append(entry)
        custom[app["type"]][str(app["appid"])] = {
            "appid": str(app["appid"]), "appname": app["appname"], "appkey": app["appkey"],
            "appsecret": app["appsecret"], "bindurl": app["bindurl"], "uid": str(user["id"]), "bind": binds}
    info = {"custom": custom}
    for type_name in ("sina", "tencent"):
        info[type_name] = [{
            "bid": str(binding["bid"]),
            "bind_username": binding["uid"],
            "bind_access_token": binding["token"],
            "bind_token_secret": binding["token_secret"] or "",
            "mybid": str(binding["mybid"]),
        } for binding in world.query("SELECT * FROM product_bindings WHERE user_id = ? AND type = ? ORDER BY bid",
                                     (user["id"], type_name))]
    return json_reply({"error": 0, "msg": "success", "bindinfo": info})


def add_identity(call):
    user = call.user
    if user is None:
        return refused(error=1)
    type_name = call.field("type") or ""
    name = (call.field("appname") or "").strip()
    key = (call.field("appkey") or "").strip()
    secret = (call.field("appsecret") or "").strip()
    if type_name not in ("sina", "tencent") or not name or not key or not secret:
        return refused("请填写完整的应用信息", error=1)
    bindurl = (call.field("bindurl") or "").strip() if type_name == "sina" else ""
    if type_name == "sina" and not re.match(r"^https?://", bindurl):
        return refused("请填写正确的授权回调地址", error=1)
    with call.world.transaction():
        if call.world.query_one("SELECT appid FROM product_apps WHERE user_id = ? AND type = ? AND appkey = ?",
                                (user["id"], type_name, key)):
            return refused("该应用已添加", error=1)
        call.world.execute("INSERT INTO product_apps (user_id, type, appname, appkey, appsecret, bindurl, created_at) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)", (user["id"], type_name, name, key, secret, bindurl,
                                                           call.world.now()))
        _register_consumer(call.world, type_name, key, secret)
    return json_reply({"error": 0, "msg": "success"})


def _register_consumer(world, type_name, key, secret):
    """Lets the microblog service accept the user's own application key (its consumer table)."""
    if has_table(world, "oauth_consumers"):
        world.execute("INSERT OR REPLACE INTO oauth_consumers (service, consumer_key, consumer_secret) "
                      "VALUES (?, ?, ?)", (type_name, key, secret))


def use_identity(call):
    """"customtoken": an account authorized through one of the user's own applications."""
    user = call.user
    if user is None:
        return refused(error=1)
    type_name = call.field("type") or ""
    app = call.world.query_one("SELECT * FROM product_apps WHERE user_id = ? AND type = ? AND appkey = ? "
                               "AND appsecret = ?", (user["id"], type_name, call.field("appkey") or "",
                                                    call.field("appsecret") or ""))
    uid = call.field("openuid") or ""
    token = call.field("token") or ""
    if app is None:
        return refused("应用不存在", error=1)
    if not uid or token_owner(call.world, type_name, token) != uid:
        return refused("授权无效", error=1)
    secret = call.field("tokensecret") if type_name == "tencent" else None
    expires = _int(call.field("expires"))
    with call.world.transaction():
        call.world.execute("INSERT INTO product_app_binds (appid, uid, token, token_secret, expires_at) "
                           "VALUES (?, ?, ?, ?, ?) ON CONFLICT (appid, uid) DO UPDATE SET token = excluded.token, "
                           "token_secret = excluded.token_secret, expires_at = excluded.expires_at",
                           (app["appid"], uid, token, secret, expires))
        bind = call.world.query_one("SELECT bid FROM product_app_binds WHERE appid = ? AND uid = ?",
                                    (app["appid"], uid))
    return json_reply({"error": 0, "msg": "success", "bindinfo": {"bid": str(bind["bid"])}})


def switch_identity(call):
    """"customswitch": which identity an account posts through (bid 0: the built-in one)."""
    user = call.user
    if user is None:
        return refused(error=1)
    type_name = call.field("type") or ""
    uid = call.field("account") or ""
    bid = _int(call.field("bid"), -1)
    binding = binding_of(call.world, user["id"], type_name, uid)
    if binding is None or bid < 0:
        return refused("账号未绑定", error=1)
    if bid != 0:
        bind = call.world.query_one(
            "SELECT b.bid FROM product_app_binds b JOIN product_apps a ON a.appid = b.appid "
            "WHERE b.bid = ? AND b.uid = ? AND a.user_id = ? AND a.type = ? AND a.appid = ?",
            (bid, uid, user["id"], type_name, _int(call.field("appid"), -1)))
        if bind is None:
            return refused("该来源尚未授权，请先授权", error=2)
    call.world.execute("UPDATE product_bindings SET mybid = ? WHERE bid = ?", (bid, binding["bid"]))
    return json_reply({"error": 0, "msg": "切换成功"})


def remove_identity(call):
    user = call.user
    if user is None:
        return refused(error=1)
    appid = _int(call.field("appid"), -1)
    with call.world.transaction():
        app = call.world.query_one("SELECT * FROM product_apps WHERE appid = ? AND user_id = ? AND type = ?",
                                   (appid, user["id"], call.field("type") or ""))
        if app is None:
            return refused("应用不存在", error=1)
        binds = [row["bid"] for row in call.world.query("SELECT bid FROM product_app_binds WHERE appid = ?", (appid,))]
        for bid in binds:
            call.world.execute("UPDATE product_bindings SET mybid = 0 WHERE user_id = ? AND mybid = ?",
                               (user["id"], bid))
        call.world.execute("DELETE FROM product_app_binds WHERE appid = ?", (appid,))
        call.world.execute("DELETE FROM product_apps WHERE appid = ?", (appid,))
    return json_reply({"error": 0, "msg": "success"})


ROUTES = {
    ("/member.php", "login", "doregister"): register,
    ("/member.php", "login", "dologin"): member_login,
    ("/member.php", "account", "select"): select_accounts,
    ("/member.php", "bind", "clientbind"): client_bind,
    ("/api/index.php", "member", "login"): api_login,
    ("/api/index.php", "member", "isbind"): microblog_login,
    ("/api/index.php", "member", "sync"): sync_pending,
    ("/api/index.php", "member", "unbind"): unbind,
    ("/api/index.php", "member", "bindinfo"): identity_info,
    ("/api/index.php", "member", "custombind"): add_identity,
    ("/api/index.php", "member", "customtoken"): use_identity,
    ("/api/index.php", "member", "customswitch"): switch_identity,
    ("/api/index.php", "member", "customunbind"): remove_identity,
}
