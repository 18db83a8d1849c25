"""The fans analysis ("/tongji/..." for Sina, "/fenxi/index.php" for Tencent) and the install record.

The analysis service holds its own Sina authorization per session: it trades the code of the Sina
authorization page for a token at the Sina API (a real request to that port, as the product server
made it), and its figures are those of the account the session chose. Figures are made up but fixed:
they follow from the account's id and the day.
"""

import datetime
import json
import random
import ssl
import urllib.error
import urllib.parse
import urllib.request

from ..core import html_reply, json_reply
from .product_store import SERVER_TZ, binding_of, refused, token_owner

ANALYSIS_KEY, ANALYSIS_SECRET = "sina_app_key_2", "sina_app_secret_2"
CALLBACK_PATH = "/tongji/sina/authorize/callback"


def _ok(**values):
    return json_reply(dict({"msg": "ok", "error_code": 0}, **values))


def _refusal(msg, code):
    return json_reply({"msg": msg, "error_code": code})


def _callback(world):
    return world.settings.get("product_api_host", "") + CALLBACK_PATH


def tongji(call):
    path = call.req.path.split("&", 1)[0]
    handler = TONGJI_ROUTES.get(path)
    if handler is None:
        return None
    if handler is not authorize_url and handler is not callback_page and call.user is None:
        return _refusal("请先登录", 10001)
    return handler(call)


def authorize_url(call):
    world = call.world
    query = urllib.parse.urlencode([("client_id", world.settings.get(ANALYSIS_KEY, "")),
                                    ("response_type", "code"), ("redirect_uri", _callback(world))])
    return _ok(data="%s/oauth2/authorize?%s" % (world.settings.get("sina_v2_host", ""), query))


def callback_page(call):
    return html_reply("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>授权</title></head>"
                      "<body><p>正在完成授权，请稍候……</p></body></html>")


def _exchange(world, code):
    """The Sina API's token reply for an authorization code, or None."""
    query = urllib.parse.urlencode([
        ("client_id", world.settings.get(ANALYSIS_KEY, "")), ("client_secret", world.settings.get(ANALYSIS_SECRET, "")),
        ("grant_type", "authorization_code"), ("redirect_uri", _callback(world)), ("code", code)])
    address = "%s/oauth2/access_token?%s" % (world.settings.get("sina_v2_host", ""), query)
    context = ssl.create_default_context(cafile=world.settings.get("ca_file") or None)
    try:
        with urllib.request.urlopen(urllib.request.Request(address, data=b"", method="POST"),
                                    timeout=10, context=context) as reply:
            answer = json.loads(reply.read().decode("utf-8"))
    except (urllib.error.URLError, OSError, ValueError):
        return None
    return answer if isinstance(answer, dict) and answer.get("access_token") and answer.get("uid") else None


def authorize_token(call):
    answer = _exchange(call.world, call.field("code") or "")
    if answer is None:
        return _refusal("授权失败", 21325)
    return _ok(access=answer["access_token"], expires_in=str(answer.get("expires_in", "")), uid=str(answer["uid"]))


def authorize_account(call):
    access, uid = call.field("access") or "", call.field("uid") or ""
    if not uid or token_owner(call.world, "sina", access) != uid:
        return _refusal("授权无效", 21332)
    try:
        expires = int(call.field("expires_in") or 0)
    except ValueError:
        expires = 0
    call.world.execute("UPDATE product_sessions SET analysis_access = ?, analysis_uid = ?, analysis_expires = ? "
                       "WHERE token = ?", (access, uid, call.world.now() + expires if expires > 0 else 0,
                                           call.session["token"]))
    return _ok()


def change_account(call):
    uid = call.field("uid") or ""
    if call.field("type") != "sina" or not uid:
        return _refusal("参数错误", 10008)
    call.world.execute("UPDATE product_sessions SET analysis_account = ? WHERE token = ?", (uid, call.session["token"]))
    return _ok()


def _authorized_account(call):
    session = call.session
    uid = session["analysis_account"]
    if not uid or uid != session["analysis_uid"] or \
            token_owner(call.world, "sina", session["analysis_access"]) != uid:
        return None
    return uid


def _figures(uid, day):
    """One day of an account: the follower count at its end and the change in each hour."""
    rng = random.Random("%s/%s" % (uid, day.isoformat()))
    base = 800 + int(uid[-4:] if uid[-4:].isdigit() else 0) % 500 + (day.toordinal() % 1000) * 36
    changes = [rng.randint(-1, 4) for _ in range(24)]
    return base, changes


def _day(uid, day, hours_known):
    fans, changes = _figures(uid, day)
    start = fans - sum(changes)
    hour_counts, running = {}, start
    for hour in range(24):
        running += changes[hour]
        hour_counts["%02d" % hour] = running if hour < hours_known else 0
    return {"date": day.isoformat(), "fans": fans, "trend": changes, "hour": hour_counts}


def _today(call):
    return datetime.datetime.fromtimestamp(call.world.now(), SERVER_TZ)


def trend_days(call):
    uid = _authorized_account(call)
    if uid is None:
        return _refusal("未授权", 21301)
    now = _today(call)
    today = now.date()
    days = [_day(uid, today - datetime.timedelta(days=2), 24), _day(uid, today - datetime.timedelta(days=1), 24),
            _day(uid, today, now.hour + 1)]
    return _ok(data=days)


def trend_month(call):
    uid = _authorized_account(call)
    if uid is None:
        return _refusal("未授权", 21301)
    today = _today(call).date()
    data = []
    for back in range(14, -1, -1):
        day = today - datetime.timedelta(days=back)
        fans, changes = _figures(uid, day)
        data.append({"short": day.strftime("%m-%d"), "add": sum(c for c in changes if c > 0),
                     "reduce": sum(c for c in changes if c < 0), "fans": fans - sum(changes)})
    return _ok(data=data)


TONGJI_ROUTES = {
    "/tongji/sina/authorize/url": authorize_url,
    CALLBACK_PATH: callback_page,
    "/tongji/sina/authorize/token": authorize_token,
    "/tongji/sina/authorize/account": authorize_account,
    "/tongji/sina/account/change": change_account,
    "/tongji/sina/trend/todaydata": trend_days,
    "/tongji/sina/trend/yesterdaydata": trend_days,
    "/tongji/sina/trend/monthdata": trend_month,
}


def tencent_fans(call):
    """Tencent fans growth: rows for each hour of a day, or for each day of the last week."""
    user = call.user
    if user is None:
        return refused()
    account = call.field("account") or ""
    if binding_of(call.world, user["id"], "tencent", account) is None:
        return refused("该微博账号未绑定")
    now = _today(call)
    period = call.field("do") or "today"
    rows = []
    if period == "week":
        for back in range(6, -1, -1):
            day = now.date() - datetime.timedelta(days=back)
            fans, changes = _figures(account, day)
            rows.append({"shortDate": day.strftime("%m-%d"), "fansnum": str(fans), "fansgrow": str(sum(changes))})
    else:
        day = now.date() - datetime.timedelta(days=1 if period == "yesterday" else 0)
        figures = _day(account, day, 24 if period == "yesterday" else now.hour + 1)
        for hour in range(24):
            count = figures["hour"]["%02d" % hour]
            if count == 0:
                break
            rows.append({"hour": str(hour), "fansnum": str(count), "fansgrow": str(figures["trend"][hour])})
    return json_reply(rows)


def record_install(call):
    call.world.execute("INSERT INTO product_installs (platform, created_at) VALUES (?, ?)",
                       (call.field("platform") or "", call.world.now()))
    return json_reply({"error": False, "msg": "success"})


ROUTES = {
    ("/fenxi/index.php", "fans", "growXML"): tencent_fans,
    ("/client/index.php", "index", "install"): record_install,
}
