"""Tencent microblog: the open API host ("/api/...") and the token host ("/cgi-bin/...").

Every API call is OAuth 1.0a signed (query for GET, form or multipart text fields for POST; an
"Authorization: OAuth" header is accepted too) and carries "format" = "json". Replies:
{"ret": 0, "msg": "ok", "errcode": 0, "data": ...}; failures carry a non-zero "ret" and "errcode"
and the service's "msg". Accounts are named by their account name (mb_accounts.uid); "nick" is
the display name. Comments are tweets of type 7, reposts type 2.
"""

import hashlib

from ..core import json_reply, text_reply
from . import microblog as mb
from . import oauth1
from .authorization import MicroblogService, TokenLegs

SERVICE = "tencent"
APP_SOURCE = "鹤帆助手"

# (ret, errcode, msg) per refusal.
ERRORS = {
    "parameters": (3, 7, "missing oauth parameter"),
    "consumer": (3, 1, "invalid appkey"),
    "token": (3, 3, "access token not found"),
    "timestamp": (3, 12, "timestamp out of range"),
    "nonce": (3, 2, "request replayed"),
    "signature": (3, 9, "check sign error"),
    "verifier": (3, 8, "verifier error"),
    "not_found": (1, 404, "api not found"),
    "method": (1, 405, "http method not allowed"),
    "param": (1, 0, "param error"),
    "empty": (4, 4, "content is empty"),
    "repeated": (4, 13, "repeated tweet"),
    "missing_item": (4, 6, "record not exist"),
    "not_own": (4, 7, "no permission"),
    "self": (4, 19, "forbidden sending to yourself"),
    "missing_user": (4, 20, "user not exist"),
    "picture": (4, 21, "picture error"),
}


class TencentError(Exception):
    def __init__(self, key):
        super().__init__(key)
        self.key = key


def ok(data=None):
    return {"ret": 0, "msg": "ok", "errcode": 0, "data": data, "seqid": 0}


def failure(key):
    ret, errcode, msg = ERRORS[key]
    return {"ret": ret, "msg": msg, "errcode": errcode, "data": None, "seqid": 0}


def nick(row):
    return row["nickname"] or row["screen_name"] or row["uid"]


def openid(uid):
    return hashlib.md5(("tencent:" + uid).encode("utf-8")).hexdigest().upper()


class Shaper:
    """Turns rows into Tencent items as seen by one account; collects the name map as it goes."""

    def __init__(self, world, service_name, me):
        self.world = world
        self.service_name = service_name
        self.me = me
        self.names = {}

    def media(self, name):
        return self.world.media_url(self.service_name, name)

    def _author(self, uid):
        row = mb.account(self.world, SERVICE, uid)
        if row is not None:
            self.names[row["uid"]] = nick(row)
        return row

    def _person(self, row):
        return {"name": row["uid"], "openid": openid(row["uid"]), "nick": nick(row), "head": self.media(row["avatar"]),
                "location": row["location"], "isvip": int(bool(row["verified"])),
                "country_code": "1", "province_code": "11", "city_code": "1"}

    def tweet(self, row, depth=0):
        author = self._author(row["author_uid"])
        out = {
            "id": str(row["id"]), "text": row["text"], "origtext": row["text"],
            "count": row["reposts_count"], "mcount": row["comments_count"],
            "from": row["source"] or "腾讯微博", "fromurl": "",
            "image": [self.media(row["picture"])] if row["picture"] else None,
            "video": None, "music": None,
            "self": int(author is not None and author["uid"] == self.me["uid"]),
            "timestamp": row["created_at"], "type": 2 if row["repost_of"] is not None else 1,
            "geo": "", "status": 0, "emotiontype": 0, "emotionurl": "",
            "jing": "" if row["lon"] is None else "%f" % row["lon"],
            "wei": "" if row["lat"] is None else "%f" % row["lat"],
            "source": None,
        }
        out.update(self._person(author) if author else {"name": row["author_uid"], "nick": row["author_uid"]})
        if row["repost_of"] is not None and depth < 3:
            original = self.world.query_one("SELECT * FROM posts WHERE id = ?", (row["repost_of"],))
            if original is not None:
                out["source"] = self.tweet(original, depth + 1)
                if original["deleted"]:
                    out["source"].update(text="原文已经被作者删除。", origtext="原文已经被作者删除。", status=2)
        return out

    def comment(self, row):
        """A comment is a tweet of type 7 whose source is the commented tweet."""
        author = self._author(row["author_uid"])
        target = self.world.query_one("SELECT * FROM posts WHERE id = ?", (row["post_id"],))
        out = {
            "id": str(row["id"]), "text": row["text"], "origtext": row["text"], "count": 0, "mcount": 0,
            "from": row["source"] or "腾讯微博", "fromurl": "", "image": None, "video": None, "music": None,
            "self": int(row["author_uid"] == self.me["uid"]), "timestamp": row["created_at"], "type": 7,
            "geo": "", "status": 0, "jing": "", "wei": "",
            "source": self.tweet(target, 1) if target is not None else None,
        }
        out.update(self._person(author) if author else {"name": row["author_uid"], "nick": row["author_uid"]})
        return out

    def letter(self, row):
        sender = self._author(row["sender_uid"])
        recipient = self._author(row["recipient_uid"])
        out = {"id": str(row["id"]), "text": row["text"], "origtext": row["text"], "timestamp": row["created_at"],
               "type": 1, "self": int(row["sender_uid"] == self.me["uid"]), "image": None, "source": None,
               "count": 0, "mcount": 0, "from": "", "status": 0}
        if sender is not None:
            out.update(self._person(sender))
        # As the service did, only a letter one sent names its recipient.
        if recipient is not None and row["sender_uid"] == self.me["uid"]:
            out.update(toname=recipient["uid"], tonick=nick(recipient), tohead=self.media(recipient["avatar"]),
                       toisvip=int(bool(recipient["verified"])))
        return out

    def user(self, row, full=False):
        out = self._person(row)
        out.update(fansnum=row["followers_count"], idolnum=row["friends_count"], tweetnum=row["statuses_count"],
                   favnum=row["favourites_count"], sex={"m": 1, "f": 2}.get(row["gender"], 0),
                   isidol=int(mb.following(self.world, SERVICE, self.me["uid"], row["uid"])),
                   isfans=int(mb.following(self.world, SERVICE, row["uid"], self.me["uid"])))
        latest = mb.user_timeline(self.world, SERVICE, row["uid"], limit=1)
        out["tweet"] = [{"text": latest[0]["text"], "from": latest[0]["source"], "id": str(latest[0]["id"]),
                         "timestamp": latest[0]["created_at"]}] if latest else []
        if full:
            out.update(isent=0, introduction=row["description"], verifyinfo="鹤帆认证" if row["verified"] else "",
                       email="", birth_year=1990, birth_month=1, birth_day=1, homepage=row["url"],
                       ismyfans=out["isfans"], ismyidol=out["isidol"], send_private_flag=2,
                       regtime=row["created_at"], tag=None, edu=None)
        return out

    def listing(self, items, more=False, **extra):
        """A list reply; the service's "hasnext" is 0 while more items remain and 1 at the end."""
        data = {"info": items, "user": dict(self.names), "hasnext": 0 if more else 1,
                "timestamp": self.world.now(), "totalnum": len(items)}
        data.update(extra)
        return ok(data)


def _int(req, name, default=0):
    try:
        return int(req.arg(name, default))
    except (TypeError, ValueError):
        raise TencentError("param")


def _time_page(req, table="p", time_column="created_at"):
    """SQL bounds of pageflag/pagetime/lastid: 0 first page, 1 older than pagetime, 2 newer."""
    flag, pagetime = _int(req, "pageflag"), _int(req, "pagetime")
    lastid = req.arg("lastid", "")
    column = "%s.%s" % (table, time_column)
    if flag == 1 and pagetime > 0:
        if lastid.isdigit() and lastid != "0":
            return " AND (%s < ? OR (%s = ? AND %s.id < ?))" % (column, column, table), [pagetime, pagetime, int(lastid)]
        return " AND %s < ?" % column, [pagetime]
    if flag == 2 and pagetime > 0:
        return " AND %s > ?" % column, [pagetime]
    return "", []


def _reqnum(req, name="reqnum", default=20):
    return mb.bounded(req.arg(name), default, high=100)


class TencentApiService(MicroblogService):
    name = "tencent_api"
    seeds = SERVICE

    def handle(self, req, world):
        path = "/" + req.path.lstrip("/")
        if not path.startswith("/api/"):
            return None
        try:
            route = ROUTES.get(path[4:])
            if route is None:
                raise TencentError("not_found")
            method, handler = route
            if req.method != method:
                raise TencentError("method")
            signed = oauth1.verify(req, world, SERVICE)
            me = mb.account(world, SERVICE, signed.uid)
            if me is None:
                raise TencentError("token")
            return json_reply(handler(req, world, me, Shaper(world, self.name, me)))
        except oauth1.OAuthFailure as refused:
            return json_reply(failure(refused.reason))
        except TencentError as error:
            return json_reply(failure(error.key))
        except mb.Refused as refused:
            return json_reply(failure({"missing": "missing_item", "self": "self", "empty": "empty",
                                       "repeated": "repeated"}.get(refused.reason, "param")))


class TencentTokenService(MicroblogService):
    """The token host: "/cgi-bin/request_token", "/cgi-bin/authorize", "/cgi-bin/access_token"."""

    name = "tencent_token"

    def __init__(self):
        self.legs = TokenLegs(SERVICE, "腾讯微博 授权", "/cgi-bin/authorize", "/cgi-bin/callback",
                              lambda reason, path: text_reply("error=%s" % reason, 401), user_field="name")

    def handle(self, req, world):
        return self.legs.route("/" + req.path.lstrip("/"), req, world, "/cgi-bin/")


# -- operations ------------------------------------------------------------------------------------

def _named(world, req, name="name"):
    row = mb.account(world, SERVICE, req.arg(name, ""))
    if row is None:
        raise TencentError("missing_user")
    return row


def home_timeline(req, world, me, s):
    extra, params = _time_page(req)
    num = _reqnum(req)
    rows = mb.home_timeline(world, SERVICE, me["uid"], extra, params, num + 1)
    return s.listing([s.tweet(row) for row in rows[:num]], len(rows) > num)


def show(req, world, me, s):
    row = mb.post(world, SERVICE, req.arg("id"))
    if row is None:
        raise TencentError("missing_item")
    reply = ok(s.tweet(row))
    reply["user"] = dict(s.names)
    return reply


def user_info(req, world, me, s):
    return ok(s.user(me, full=True))


def other_info(req, world, me, s):
    return ok(s.user(_named(world, req), full=True))


def re_list(req, world, me, s):
    root = mb.post(world, SERVICE, req.arg("rootid"))
    if root is None:
        raise TencentError("missing_item")
    flag, num = _int(req, "flag"), _reqnum(req)
    items = []
    if flag in (0, 2):
        extra, params = _time_page(req)
        items += [(row["created_at"], s.tweet(row)) for row in mb.reposts_of(world, SERVICE, root["id"], extra, params, num)]
    if flag in (1, 2):
        extra, params = _time_page(req, "c")
        items += [(row["created_at"], s.comment(row)) for row in mb.comments_on(world, SERVICE, root["id"], extra, params, num)]
    items.sort(key=lambda pair: -pair[0])
    return s.listing([item for _, item in items[:num]], len(items) > num)


def _write_reply(row):
    return ok({"id": str(row["id"]), "time": row["created_at"]})


def _position(req):
    lon = req.arg("longitude") or req.arg("jing")
    lat = req.arg("latitude") or req.arg("wei")
    try:
        return float(lat), float(lon)
    except (TypeError, ValueError):
        return None, None


def add(req, world, me, s):
    lat, lon = _position(req)
    return _write_reply(mb.create_post(world, SERVICE, me["uid"], req.arg("content"), APP_SOURCE, lat=lat, lon=lon))


def add_pic(req, world, me, s):
    pic = next((part for part in req.multipart() if part.name == "pic" and part.filename is not None), None)
    if not (req.arg("content") or "").strip():
        raise TencentError("empty")
    name = mb.store_picture(world, pic)
    if name is None:
        raise TencentError("picture")
    lat, lon = _position(req)
    return _write_reply(mb.create_post(world, SERVICE, me["uid"], req.arg("content"), APP_SOURCE, picture=name,
                                       lat=lat, lon=lon))


def re_add(req, world, me, s):
    return _write_reply(mb.repost(world, SERVICE, me["uid"], req.arg("reid"), req.arg("content"), APP_SOURCE))


def comment(req, world, me, s):
    """Comments on a tweet; a comment is a tweet too, so "reid" naming one answers it on its tweet."""
    reid = req.arg("reid")
    answered = mb.comment(world, SERVICE, reid)
    if answered is not None:
        return _write_reply(mb.add_comment(world, SERVICE, me["uid"], answered["post_id"], req.arg("content"),
                                           APP_SOURCE, reply_to=answered["id"]))
    return _write_reply(mb.add_comment(world, SERVICE, me["uid"], reid, req.arg("content"), APP_SOURCE))


def delete(req, world, me, s):
    row = mb.delete_post(world, SERVICE, me["uid"], req.arg("id"))
    return ok({"id": str(row["id"])})


def friends_add(req, world, me, s):
    """Following someone already followed (or unfollowing a stranger) is no error here."""
    target = _named(world, req)
    try:
        mb.follow(world, SERVICE, me["uid"], target["uid"])
    except mb.Refused as refused:
        if refused.reason != "exists":
            raise
    return ok()


def friends_del(req, world, me, s):
    target = _named(world, req)
    try:
        mb.unfollow(world, SERVICE, me["uid"], target["uid"])
    except mb.Refused as refused:
        if refused.reason != "absent":
            raise
    return ok()


def _people(req, world, s, lister):
    row = _named(world, req)
    num, start = _reqnum(req, default=30), max(_int(req, "startindex"), 0)
    rows = lister(world, SERVICE, row["uid"], num + 1, start)
    return s.listing([s.user(user) for user in rows[:num]], len(rows) > num, nextstartpos=start + min(len(rows), num))


def fanslist(req, world, me, s):
    return _people(req, world, s, mb.followers)


def idollist(req, world, me, s):
    return _people(req, world, s, mb.friends)


def user_timeline(req, world, me, s):
    row = _named(world, req)
    extra, params = _time_page(req)
    kinds = _int(req, "type")
    if kinds & 3 == 1:
        extra += " AND p.repost_of IS NULL"
    elif kinds & 3 == 2:
        extra += " AND p.repost_of IS NOT NULL"
    num = _reqnum(req)
    rows = mb.user_timeline(world, SERVICE, row["uid"], extra, params, num + 1)
    return s.listing([s.tweet(post) for post in rows[:num]], len(rows) > num)


def _letters(req, world, me, s, sent):
    extra, params = _time_page(req, "mb_letters")
    num = _reqnum(req)
    rows = mb.letters(world, SERVICE, me["uid"], sent, extra, params, num + 1)
    return s.listing([s.letter(row) for row in rows[:num]], len(rows) > num)


def private_recv(req, world, me, s):
    return _letters(req, world, me, s, sent=False)


def private_send(req, world, me, s):
    return _letters(req, world, me, s, sent=True)


def private_add(req, world, me, s):
    target = _named(world, req)
    row = mb.send_letter(world, SERVICE, me["uid"], target["uid"], req.arg("content"))
    return ok({"id": str(row["id"]), "time": row["created_at"]})


def private_del(req, world, me, s):
    row = mb.delete_letter(world, SERVICE, me["uid"], req.arg("id"))
    return ok({"id": str(row["id"])})


def mentions_timeline(req, world, me, s):
    """type 0x40 asks for comments only; otherwise mentions and the comments on one's posts."""
    kinds, num = _int(req, "type"), _reqnum(req)
    items = []
    if kinds == 0 or kinds & 0x40:
        extra, params = _time_page(req, "c")
        items += [(row["created_at"], s.comment(row)) for row in mb.comments_to(world, SERVICE, me["uid"], extra, params, num + 1)]
    if kinds != 0x40:
        extra, params = _time_page(req)
        items += [(row["created_at"], s.tweet(row))
                  for row in mb.mentions(world, SERVICE, me["uid"], me["uid"], extra, params, num + 1)]
    items.sort(key=lambda pair: -pair[0])
    return s.listing([item for _, item in items[:num]], len(items) > num)


def ht_timeline(req, world, me, s):
    topic = (req.arg("httext") or "").strip()
    if not topic:
        raise TencentError("param")
    num = _reqnum(req)
    page = max(_int(req, "pageflag"), 1)
    rows = mb.topic_posts(world, SERVICE, topic, limit=num + 1, offset=(page - 1) * num)
    return s.listing([s.tweet(row) for row in rows[:num]], len(rows) > num)


def search_user(req, world, me, s):
    keyword = (req.arg("keyword") or "").strip()
    if not keyword:
        raise TencentError("param")
    size = mb.bounded(req.arg("pagesize"), 15, high=30)
    page = max(_int(req, "page", 1), 1)
    rows = mb.search_accounts(world, SERVICE, keyword, size * page)[(page - 1) * size:]
    return s.listing([s.user(row) for row in rows])


def fav_list(req, world, me, s):
    num = _reqnum(req)
    pairs = mb.favorites(world, SERVICE, me["uid"], 1000, 0)
    pagetime = _int(req, "pagetime")
    if _int(req, "pageflag") == 1:
        # The next page follows the last item the client has; without it, the items stored before pagetime.
        ids = [str(row["id"]) for _, row in pairs]
        lastid = req.arg("lastid", "")
        if lastid in ids:
            pairs = pairs[ids.index(lastid) + 1:]
        elif pagetime > 0:
            pairs = [(at, row) for at, row in pairs if at < pagetime]
    items = []
    for at, row in pairs[:num]:
        item = s.tweet(row)
        item["storetime"] = at
        items.append(item)
    return s.listing(items, len(pairs) > num)


def fav_add(req, world, me, s):
    try:
        row = mb.add_favorite(world, SERVICE, me["uid"], req.arg("id"))
    except mb.Refused as refused:
        if refused.reason != "exists":
            raise
        row = mb.post(world, SERVICE, req.arg("id"))
    return ok({"id": str(row["id"]), "time": world.now()})


def fav_del(req, world, me, s):
    try:
        mb.remove_favorite(world, SERVICE, me["uid"], req.arg("id"))
    except mb.Refused as refused:
        if refused.reason != "absent":
            raise
    return ok({"id": req.arg("id"), "time": world.now()})


def around(req, world, me, s):
    lat, lon = _position(req)
    if lat is None:
        raise TencentError("param")
    size = mb.bounded(req.arg("pagesize"), 25, high=50)
    start = int(req.arg("pageinfo")) if (req.arg("pageinfo") or "").isdigit() else 0
    rows = mb.nearby_posts(world, SERVICE, lat, lon, size + 1, start)
    more = len(rows) > size
    return s.listing([s.tweet(row) for row in rows[:size]], more, pageinfo=str(start + size) if more else "")


def trends_ht(req, world, me, s):
    num = _reqnum(req)
    start = max(_int(req, "pos"), 0)
    topics = mb.topics(world, SERVICE, start + num + 1)[start:]
    info = []
    for rank, row in enumerate(topics[:num], start + 1):
        count = len(mb.topic_posts(world, SERVICE, row["name"], limit=100))
        info.append({"id": str(900000 + rank), "name": row["name"], "keywords": row["name"],
                     "favnum": count * 3, "tweetnum": count})
    return ok({"info": info, "pos": start + len(info), "hasnext": 0 if len(topics) > num else 1})


def trends_t(req, world, me, s):
    num = _reqnum(req)
    rows = mb.hot_reposts(world, SERVICE, num)
    return s.listing([s.tweet(row) for row in rows])


ROUTES = {
    "/statuses/home_timeline": ("GET", home_timeline),
    "/t/show": ("GET", show),
    "/user/info": ("GET", user_info),
    "/user/other_info": ("GET", other_info),
    "/t/re_list": ("GET", re_list),
    "/t/re_add": ("POST", re_add),
    "/t/comment": ("POST", comment),
    "/friends/add": ("POST", friends_add),
    "/friends/del": ("POST", friends_del),
    "/friends/user_fanslist": ("GET", fanslist),
    "/friends/user_idollist": ("GET", idollist),
    "/statuses/user_timeline": ("GET", user_timeline),
    "/private/recv": ("GET", private_recv),
    "/private/send": ("GET", private_send),
    "/private/add": ("POST", private_add),
    "/private/del": ("POST", private_del),
    "/statuses/mentions_timeline": ("GET", mentions_timeline),
    "/statuses/ht_timeline": ("GET", ht_timeline),
    "/search/user": ("GET", search_user),
    "/fav/list_t": ("GET", fav_list),
    "/t/add": ("POST", add),
    "/t/add_pic": ("POST", add_pic),
    "/t/del": ("POST", delete),
    "/lbs/get_around_new": ("POST", around),
    "/trends/ht": ("GET", trends_ht),
    "/trends/t": ("GET", trends_t),
    "/fav/addt": ("POST", fav_add),
    "/fav/delt": ("POST", fav_del),
}
