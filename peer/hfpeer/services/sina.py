"""What both Sina APIs share: reply shapes (posts, users, comments) and the operations behind them.

Version 1 (OAuth 1.0 signatures, plain HTTP) and version 2 (OAuth 2.0 token, TLS) name their
endpoints and parameters differently and wrap lists differently; sina_v1.py and sina_v2.py map
their paths onto the operations here. Operations raise microblog.Refused or BadParameter; the
API modules turn those into their own error replies.
"""

import time

from . import microblog as mb

SERVICE = "sina"
APP_SOURCE = "鹤帆助手"


class BadParameter(Exception):
    """A required parameter is missing or not a number; `name` says which."""

    def __init__(self, name):
        super().__init__(name)
        self.name = name


def number(text):
    """A uid or id as the JSON number the service sent (text when it is not all digits)."""
    text = str(text)
    return int(text) if text.isdigit() else text


def trend_key(seconds):
    """The hour a daily trend list belongs to, "yyyy-MM-dd HH:00" (16 characters), China time."""
    t = time.gmtime(int(seconds) + 8 * 3600)
    return "%04d-%02d-%02d %02d:00" % (t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour)


def source_link(name):
    return '<a href="http://weibo.com/" rel="nofollow">%s</a>' % (name or "新浪微博")


class Shaper:
    """Turns rows into Sina reply objects as seen by one account (`me`, may be None)."""

    def __init__(self, world, service_name, me=None):
        self.world = world
        self.service_name = service_name
        self.me = me

    def media(self, name):
        return self.world.media_url(self.service_name, name)

    def user(self, row, with_status=False):
        if row is None:
            return None
        me_uid = self.me["uid"] if self.me else None
        out = {
            "id": number(row["uid"]), "idstr": str(row["uid"]),
            "screen_name": row["screen_name"], "name": row["screen_name"],
            "province": "11", "city": "1", "location": row["location"],
            "description": row["description"], "url": row["url"],
            "profile_image_url": self.media(row["avatar"]), "domain": "", "gender": row["gender"],
            "followers_count": row["followers_count"], "friends_count": row["friends_count"],
            "statuses_count": row["statuses_count"], "favourites_count": row["favourites_count"],
            "created_at": mb.date_text(row["created_at"]),
            "following": bool(me_uid) and mb.following(self.world, SERVICE, me_uid, row["uid"]),
            "follow_me": bool(me_uid) and mb.following(self.world, SERVICE, row["uid"], me_uid),
            "allow_all_act_msg": False, "geo_enabled": True,
            "verified": bool(row["verified"]), "verified_reason": "鹤帆认证" if row["verified"] else "",
        }
        if with_status:
            latest = mb.user_timeline(self.world, SERVICE, row["uid"], limit=1)
            if latest:
                out["status"] = self.status(latest[0], with_user=False)
        return out

    def status(self, row, with_user=True, depth=0):
        out = {
            "created_at": mb.date_text(row["created_at"]),
            "id": row["id"], "mid": str(row["id"]), "idstr": str(row["id"]),
            "text": row["text"], "source": source_link(row["source"]),
            "favorited": bool(self.me) and mb.is_favorite(self.world, SERVICE, self.me["uid"], row["id"]),
            "truncated": False,
            "in_reply_to_status_id": "", "in_reply_to_user_id": "", "in_reply_to_screen_name": "",
            "geo": None,
            "reposts_count": row["reposts_count"], "comments_count": row["comments_count"],
            "attitudes_count": 0,
        }
        if row["picture"]:
            url = self.media(row["picture"])
            out.update(thumbnail_pic=url, bmiddle_pic=url, original_pic=url)
        if row["lat"] is not None and row["lon"] is not None:
            out["geo"] = {"type": "Point", "coordinates": [row["lat"], row["lon"]]}
            out.update(latitude=row["lat"], longitude=row["lon"])
        if with_user:
            out["user"] = self.user(mb.account(self.world, SERVICE, row["author_uid"]))
        if row["repost_of"] is not None and depth < 3:
            original = self.world.query_one("SELECT * FROM posts WHERE id = ?", (row["repost_of"],))
            if original is not None:
                out["retweeted_status"] = (self.status(original, depth=depth + 1) if not original["deleted"] else
                                           {"id": original["id"], "idstr": str(original["id"]),
                                            "text": "抱歉，此微博已被作者删除。", "deleted": "1"})
        return out

    def comment(self, row, depth=0):
        out = {
            "created_at": mb.date_text(row["created_at"]),
            "id": row["id"], "mid": str(row["id"]), "idstr": str(row["id"]),
            "text": row["text"], "source": source_link(row["source"]),
            "user": self.user(mb.account(self.world, SERVICE, row["author_uid"])),
        }
        target = self.world.query_one("SELECT * FROM posts WHERE id = ?", (row["post_id"],))
        if target is not None:
            out["status"] = self.status(target)
        if row["reply_to"] is not None and depth < 2:
            answered = self.world.query_one("SELECT * FROM mb_comments WHERE id = ?", (row["reply_to"],))
            if answered is not None:
                out["reply_comment"] = self.comment(answered, depth + 1)
        return out

    def favorite(self, favorited_at, row):
        return {"status": self.status(row), "tags": [], "favorited_time": mb.date_text(favorited_at)}


# -- parameters -----------------------------------------------------------------------------------

def required_id(req, name):
    value = req.arg(name)
    if value is None or value == "":
        raise BadParameter(name)
    try:
        number_value = int(value)
    except ValueError:
        raise BadParameter(name)
    if number_value <= 0:
        raise BadParameter(name)
    return number_value


def uid_arg(req):
    """The account a call names: "uid" in version 2, "user_id" in version 1."""
    return req.arg("uid") or req.arg("user_id")


def optional_float(req, name):
    try:
        value = float(req.arg(name))
    except (TypeError, ValueError):
        return None
    return value if -180.0 <= value <= 180.0 else None


def paging(req, default_count=20):
    """(limit, offset, extra SQL, params) from count, page, since_id and max_id."""
    count = mb.bounded(req.arg("count"), default_count)
    page = mb.bounded(req.arg("page"), 1, high=10000)
    extra, params = mb.page_clause(req.arg("since_id"), req.arg("max_id"))
    return count, (page - 1) * count, extra, params


def comment_paging(req, default_count=20):
    count, offset, _, _ = paging(req, default_count)
    extra, params = mb.page_clause(req.arg("since_id"), req.arg("max_id"), column="c.id")
    return count, offset, extra, params


def cursor_page(req, default_count=20):
    """(limit, offset) of the friend lists; the cursor is the offset of the page."""
    count = mb.bounded(req.arg("count"), default_count)
    try:
        cursor = max(int(req.arg("cursor", "0")), 0)
    except ValueError:
        cursor = 0
    return count, cursor


def next_cursor(rows, limit, offset):
    return offset + limit if len(rows) == limit else 0


def base62_to_id(mid):
    """A post's id from the id text of its web address (groups of four base-62 digits)."""
    alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    if not mid or any(ch not in alphabet for ch in mid) or len(mid) > 16:
        raise BadParameter("mid")
    groups = []
    while mid:
        chunk, mid = mid[-4:], mid[:-4]
        value = 0
        for ch in chunk:
            value = value * 62 + alphabet.index(ch)
        groups.append(value)
    text = "".join("%07d" % g for g in reversed(groups)).lstrip("0")
    return int(text or "0")


def short_url_stats(url):
    """Deterministic statistics of one short address (the stand-in keeps no click log)."""
    seed = sum(url.encode("utf-8")) if url else 0
    return {"clicks": 100 + seed % 900, "share_counts": 10 + seed % 90, "comment_counts": 5 + seed % 40}


def refusal_key(reason, what="post"):
    return {"empty": "empty", "repeated": "repeated", "self": "not_own" if what == "post" else "self_follow",
            "exists": "already_followed" if what == "user" else "already_favorite",
            "absent": "not_followed" if what == "user" else "not_favorite",
            "missing": {"post": "missing_post", "favorite": "missing_post", "comment": "missing_comment",
                        "user": "missing_user"}[what]}[reason]


class SinaError(Exception):
    def __init__(self, key, detail=None):
        super().__init__(key)
        self.key = key
        self.detail = detail


# -- operations ------------------------------------------------------------------------------------

def _post_or_refuse(world, post_id):
    row = mb.post(world, SERVICE, post_id)
    if row is None:
        raise SinaError("missing_post")
    return row


def _user_or_refuse(world, uid):
    row = mb.account(world, SERVICE, uid)
    if row is None:
        raise SinaError("missing_user")
    return row


def _refused(what, action):
    try:
        return action()
    except mb.Refused as refused:
        raise SinaError(refusal_key(refused.reason, what))


def statuses_show(req, world, me, s):
    return s.status(_post_or_refuse(world, required_id(req, "id")))


def update(req, world, me, s):
    text = req.arg("status")
    reply_to = req.arg("in_reply_to_status_id")
    if reply_to not in (None, "", "0"):
        _post_or_refuse(world, reply_to)
    row = _refused("post", lambda: mb.create_post(world, SERVICE, me["uid"], text, APP_SOURCE,
                                                  lat=optional_float(req, "lat"),
                                                  lon=optional_float(req, "long")))
    return s.status(row)


def upload(req, world, me, s):
    pic = next((part for part in req.multipart() if part.name == "pic" and part.filename is not None), None)
    if pic is None or not pic.data:
        raise SinaError("no_picture")
    if not (req.arg("status") or "").strip():
        raise SinaError("empty")
    name = mb.store_picture(world, pic)
    if name is None:
        raise SinaError("picture_size")
    row = _refused("post", lambda: mb.create_post(world, SERVICE, me["uid"], req.arg("status"), APP_SOURCE,
                                                  picture=name, lat=optional_float(req, "lat"),
                                                  lon=optional_float(req, "long")))
    return s.status(row)


def _statuses(rows, s, key="statuses"):
    return {key: [s.status(row) for row in rows], "total_number": len(rows), "previous_cursor": 0, "next_cursor": 0}


def friends_timeline(req, world, me, s):
    count, offset, extra, params = paging(req)
    return _statuses(mb.home_timeline(world, SERVICE, me["uid"], extra, params, count, offset), s)


def mentions(req, world, me, s):
    count, offset, extra, params = paging(req)
    return _statuses(mb.mentions(world, SERVICE, me["uid"], me["screen_name"], extra, params, count, offset), s)


def user_timeline(req, world, me, s):
    uid = uid_arg(req) or me["uid"]
    _user_or_refuse(world, uid)
    count, offset, extra, params = paging(req)
    if req.arg("feature") == "1":
        extra += " AND p.repost_of IS NULL"
    return _statuses(mb.user_timeline(world, SERVICE, uid, extra, params, count, offset), s)


def repost_by_me(req, world, me, s):
    count, offset, extra, params = paging(req)
    return _statuses(mb.reposts_by(world, SERVICE, me["uid"], extra, params, count, offset), s, "reposts")


def _comments(rows, s):
    return {"comments": [s.comment(row) for row in rows], "total_number": len(rows),
            "previous_cursor": 0, "next_cursor": 0}


def comments_by_me(req, world, me, s):
    count, offset, extra, params = comment_paging(req)
    return _comments(mb.comments_by(world, SERVICE, me["uid"], extra, params, count, offset), s)


def comments_to_me(req, world, me, s):
    count, offset, extra, params = comment_paging(req)
    return _comments(mb.comments_to(world, SERVICE, me["uid"], extra, params, count, offset), s)


def comments_show(req, world, me, s):
    target = _post_or_refuse(world, required_id(req, "id"))
    count, offset, extra, params = comment_paging(req)
    return _comments(mb.comments_on(world, SERVICE, target["id"], extra, params, count, offset), s)


def counts(req, world, me, s):
    out = []
    for piece in (req.arg("ids") or "").split(",")[:100]:
        row = mb.post(world, SERVICE, piece.strip()) if piece.strip().isdigit() else None
        if row is not None:
            out.append({"id": row["id"], "comments": row["comments_count"], "reposts": row["reposts_count"],
                        "attitudes": 0})
    return out


def comment_create(req, world, me, s):
    post_id = required_id(req, "id")
    row = _refused("post", lambda: mb.add_comment(world, SERVICE, me["uid"], post_id, req.arg("comment"), APP_SOURCE))
    return s.comment(row)


def comment_reply(req, world, me, s):
    cid = required_id(req, "cid")
    post_id = required_id(req, "id")
    if mb.comment(world, SERVICE, cid) is None:
        raise SinaError("missing_comment")
    row = _refused("post", lambda: mb.add_comment(world, SERVICE, me["uid"], post_id, req.arg("comment"),
                                                  APP_SOURCE, reply_to=cid))
    return s.comment(row)


def comment_destroy(req, world, me, s):
    cid = required_id(req, "cid")
    return s.comment(_refused("comment", lambda: mb.delete_comment(world, SERVICE, me["uid"], cid)))


def search_topics(req, world, me, s):
    topic = (req.arg("q") or "").strip()
    if not topic:
        raise BadParameter("q")
    count, offset, _, _ = paging(req)
    return _statuses(mb.topic_posts(world, SERVICE, topic, limit=count, offset=offset), s)


def destroy(req, world, me, s):
    post_id = required_id(req, "id")
    return s.status(_refused("post", lambda: mb.delete_post(world, SERVICE, me["uid"], post_id)))


def repost(req, world, me, s):
    post_id = required_id(req, "id")
    also_comment = req.arg("is_comment", "0") not in ("", "0")
    row = _refused("post", lambda: mb.repost(world, SERVICE, me["uid"], post_id, req.arg("status"), APP_SOURCE,
                                             also_comment))
    return s.status(row)


def users_show(req, world, me, s):
    uid = uid_arg(req)
    row = mb.account(world, SERVICE, uid) if uid else mb.account_by_name(world, SERVICE, req.arg("screen_name"))
    if row is None:
        raise SinaError("missing_user")
    return s.user(row, with_status=True)


def _user_page(rows, s, limit, offset):
    return {"users": [s.user(row) for row in rows], "next_cursor": next_cursor(rows, limit, offset),
            "previous_cursor": max(offset - limit, 0), "total_number": len(rows)}


def friendships_friends(req, world, me, s):
    uid = _user_or_refuse(world, uid_arg(req) or me["uid"])["uid"]
    limit, offset = cursor_page(req)
    return _user_page(mb.friends(world, SERVICE, uid, limit, offset), s, limit, offset)


def friendships_followers(req, world, me, s):
    uid = _user_or_refuse(world, uid_arg(req) or me["uid"])["uid"]
    limit, offset = cursor_page(req)
    return _user_page(mb.followers(world, SERVICE, uid, limit, offset), s, limit, offset)


def suggestions(req, world, me, s):
    text = (req.arg("q") or "").strip()
    if not text:
        raise BadParameter("q")
    rows = mb.search_accounts(world, SERVICE, text, mb.bounded(req.arg("count"), 10))
    return [{"screen_name": row["screen_name"], "followers_count": row["followers_count"],
             "uid": number(row["uid"])} for row in rows]


def friendships_create(req, world, me, s):
    uid = uid_arg(req) or ""
    return s.user(_refused("user", lambda: mb.follow(world, SERVICE, me["uid"], uid)))


def friendships_destroy(req, world, me, s):
    uid = uid_arg(req) or ""
    return s.user(_refused("user", lambda: mb.unfollow(world, SERVICE, me["uid"], uid)))


def favorites_create(req, world, me, s):
    post_id = required_id(req, "id")
    row = _refused("favorite", lambda: mb.add_favorite(world, SERVICE, me["uid"], post_id))
    return s.favorite(world.now(), row)


def favorites_destroy(req, world, me, s):
    post_id = required_id(req, "id")
    row = _refused("favorite", lambda: mb.remove_favorite(world, SERVICE, me["uid"], post_id))
    return s.favorite(world.now(), row)


def favorites_list(req, world, me, s):
    count, offset, _, _ = paging(req)
    pairs = mb.favorites(world, SERVICE, me["uid"], count, offset)
    return {"favorites": [s.favorite(at, row) for at, row in pairs], "total_number": len(pairs)}


def _position(req):
    lat, lon = optional_float(req, "lat"), optional_float(req, "long")
    if lat is None or lon is None:
        raise BadParameter("lat" if lat is None else "long")
    return lat, lon


def nearby_users(req, world, me, s):
    lat, lon = _position(req)
    count, offset, _, _ = paging(req)
    users = []
    for row in mb.nearby_accounts(world, SERVICE, me["uid"], count, offset):
        user = s.user(row)
        metres = int((((row["at_lat"] - lat) * 111000) ** 2 + ((row["at_lon"] - lon) * 95000) ** 2) ** 0.5)
        user.update(distance=metres, last_at=mb.date_text(row["at_time"]), lon=str(row["at_lon"]),
                    lat=str(row["at_lat"]))
        users.append(user)
    return {"users": users, "total_number": len(users)}


def nearby_timeline(req, world, me, s):
    lat, lon = _position(req)
    count, offset, _, _ = paging(req)
    return _statuses(mb.nearby_posts(world, SERVICE, lat, lon, count, offset), s)


def hot_repost_daily(req, world, me, s):
    return [s.status(row) for row in mb.hot_reposts(world, SERVICE, mb.bounded(req.arg("count"), 20))]


def trends_daily(req, world, me, s):
    return {"trends": {trend_key(world.now()): [{"name": row["name"], "query": row["name"]}
                                                     for row in mb.topics(world, SERVICE, 20)]},
            "as_of": world.now()}


def _short_url(req):
    url = req.arg("url_short") or ""
    if not url:
        raise BadParameter("url_short")
    return url


def short_clicks(req, world, me, s):
    url = _short_url(req)
    stats = short_url_stats(url)
    return {"urls": [{"url_short": url, "url_long": "http://www.example.com/article", "type": 0,
                      "clicks": str(stats["clicks"])}]}


def short_share_counts(req, world, me, s):
    url = _short_url(req)
    return {"urls": [{"url_short": url, "url_long": "http://www.example.com/article", "type": 0,
                      "share_counts": str(short_url_stats(url)["share_counts"])}]}


def short_comment_counts(req, world, me, s):
    url = _short_url(req)
    return {"urls": [{"url_short": url, "url_long": "http://www.example.com/article", "type": 0,
                      "comment_counts": str(short_url_stats(url)["comment_counts"])}]}


def short_referers(req, world, me, s):
    url = _short_url(req)
    clicks = short_url_stats(url)["clicks"]
    return {"url_short": url, "url_long": "http://www.example.com/article",
            "referers": [{"referer": "weibo.com", "clicks": str(clicks * 6 // 10)},
                         {"referer": "t.qq.com", "clicks": str(clicks * 3 // 10)},
                         {"referer": "其他", "clicks": str(clicks - clicks * 9 // 10)}]}


def short_locations(req, world, me, s):
    url = _short_url(req)
    clicks = short_url_stats(url)["clicks"]
    return {"url_short": url, "url_long": "http://www.example.com/article",
            "locations": [{"location": "北京", "clicks": str(clicks // 2)},
                          {"location": "上海", "clicks": str(clicks // 3)},
                          {"location": "广东", "clicks": str(clicks - clicks // 2 - clicks // 3)}]}


def queryid(req, world, me, s):
    mid = req.arg("mid") or ""
    if req.arg("isBase62", "0") == "1":
        return {"id": str(base62_to_id(mid))}
    if not mid.isdigit():
        raise BadParameter("mid")
    return {"id": mid}
