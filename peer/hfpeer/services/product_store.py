"""The product server's tables, its demo seed and what its calls share (session, bindings, pictures).

Tables:
  product_users       id, username (unique), email, pw_salt, pw_hash (PBKDF2-SHA256), created_at
  product_sessions    token (the "hf_session" cookie), user_id (NULL until a login), the pending microblog
                      login (pending_type, pending_uid, pending_token, pending_secret, pending_expires), the
                      analysis token (analysis_access, analysis_uid, analysis_expires) and the analysis
                      account chosen (analysis_account), created_at
  product_bindings    bid, user_id, type ("sina", "tencent", "163", "sohu"), uid (mb_accounts.uid), token,
                      token_secret (NULL for a Sina OAuth 2.0 token), expires_at, mybid (the posting identity the
                      account posts through: 0 built-in, else a product_app_binds.bid), created_at
  product_apps        appid, user_id, type ("sina"/"tencent"), appname, appkey, appsecret, bindurl, created_at:
                      the user's own applications (posting identities)
  product_app_binds   bid, appid, uid, token, token_secret, expires_at: an account authorized for an own app
  product_pictures    pid, path (below the "weibo/" attachment folder), upload (uploads.name), tid (picture
                      library category, NULL for a timed post's picture), title, user_id (uploader), created_at
  product_picture_categories  tid, name
  product_library_categories  tid, name, active_sina, active_tencent
  product_library_items       cid, tid, content, pid (picture) or video_pic (the path of a video's still
                              picture on the image host), created_at
  product_fav_items, product_fav_pictures   user_id + cid / pid, created_at
  product_timed       cid, user_id, type, account (the bound account's uid), kind ("post"/"relay"), content,
                      pid, sendtime, status (0 pending, 1 sent, 2 failed), istimer, relay_wid, relay_username,
                      relay_nickname, post_id (the post made when sent), created_at
  product_installs    id, platform, created_at
"""

import datetime
import hashlib
import hmac
import secrets

from .. import images, seed
from . import product_library_seed
from ..core import json_reply

SESSION_COOKIE = "hf_session"
PBKDF2_ROUNDS = 100000

# The product server keeps China time: the days and hours of timed posts are read in UTC+8.
SERVER_TZ = datetime.timezone(datetime.timedelta(hours=8))

# The product's type names and the services' names.
SERVICE_OF_TYPE = {"sina": "sina", "tencent": "tencent", "163": "netease", "sohu": "sohu"}
TYPE_ORDER = ("tencent", "sina", "163", "sohu")
BUILT_IN_SOURCE = "鹤帆微博助手"

SCHEMA = """
CREATE TABLE IF NOT EXISTS product_users (
    id INTEGER PRIMARY KEY,
    username TEXT NOT NULL UNIQUE,
    email TEXT NOT NULL DEFAULT '',
    pw_salt BLOB NOT NULL,
    pw_hash BLOB NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS product_sessions (
    token TEXT PRIMARY KEY,
    user_id INTEGER,
    pending_type TEXT,
    pending_uid TEXT,
    pending_token TEXT,
    pending_secret TEXT,
    pending_expires INTEGER,
    analysis_access TEXT,
    analysis_uid TEXT,
    analysis_expires INTEGER,
    analysis_account TEXT,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS product_bindings (
    bid INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL,
    type TEXT NOT NULL,
    uid TEXT NOT NULL,
    token TEXT NOT NULL,
    token_secret TEXT,
    expires_at INTEGER NOT NULL DEFAULT 0,
    mybid INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    UNIQUE (type, uid)
);
CREATE TABLE IF NOT EXISTS product_apps (
    appid INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL,
    type TEXT NOT NULL,
    appname TEXT NOT NULL,
    appkey TEXT NOT NULL,
    appsecret TEXT NOT NULL,
    bindurl TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS product_app_binds (
    bid INTEGER PRIMARY KEY,
    appid INTEGER NOT NULL,
    uid TEXT NOT NULL,
    token TEXT NOT NULL,
    token_secret TEXT,
    expires_at INTEGER NOT NULL DEFAULT 0,
    UNIQUE (appid, uid)
);
CREATE TABLE IF NOT EXISTS product_pictures (
    pid INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    upload TEXT NOT NULL,
    tid INTEGER,
    title TEXT NOT NULL DEFAULT '',
    user_id INTEGER,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS product_picture_categories (
    tid INTEGER PRIMARY KEY,
    name TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS product_library_categories (
    tid INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    active_sina INTEGER NOT NULL DEFAULT 1,
    active_tencent INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS product_library_items (
    cid INTEGER PRIMARY KEY,
    tid INTEGER NOT NULL,
    content TEXT NOT NULL,
    pid INTEGER,
    video_pic TEXT,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS product_fav_items (
    user_id INTEGER NOT NULL,
    cid INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (user_id, cid)
);
CREATE TABLE IF NOT EXISTS product_fav_pictures (
    user_id INTEGER NOT NULL,
    pid INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (user_id, pid)
);
CREATE TABLE IF NOT EXISTS product_timed (
    cid INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL,
    type TEXT NOT NULL,
    account TEXT NOT NULL,
    kind TEXT NOT NULL,
    content TEXT NOT NULL DEFAULT '',
    pid INTEGER,
    sendtime INTEGER NOT NULL,
    status INTEGER NOT NULL DEFAULT 0,
    istimer TEXT NOT NULL DEFAULT '1',
    relay_wid TEXT,
    relay_username TEXT,
    relay_nickname TEXT,
    post_id INTEGER,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS product_installs (
    id INTEGER PRIMARY KEY,
    platform TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
"""


class Call:
    """One request to the API host with its world and session."""

    def __init__(self, req, world):
        self.req = req
        self.world = world
        self.timing_type = None
        self._session = None
        self._session_read = False

    def field(self, name, default=None):
        return self.req.arg(name, default)

    @property
    def session(self):
        if not self._session_read:
            self._session_read = True
            token = self.req.cookies().get(SESSION_COOKIE)
            if token:
                self._session = self.world.query_one("SELECT * FROM product_sessions WHERE token = ?", (token,))
        return self._session

    @property
    def user(self):
        session = self.session
        if session is None or session["user_id"] is None:
            return None
        return self.world.query_one("SELECT * FROM product_users WHERE id = ?", (session["user_id"],))

    def new_session(self, user_id, keep_pending=True):
        """A fresh session for the user (a new token, so a login never reuses one a client was handed)."""
        old = self.session if keep_pending else None
        token = secrets.token_hex(20)
        self.world.execute(
            "INSERT INTO product_sessions (token, user_id, pending_type, pending_uid, pending_token, pending_secret, "
            "pending_expires, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            (token, user_id,
             old and old["pending_type"], old and old["pending_uid"], old and old["pending_token"],
             old and old["pending_secret"], old and old["pending_expires"], self.world.now()))
        if self.session is not None:
            self.world.execute("DELETE FROM product_sessions WHERE token = ?", (self.session["token"],))
        self._session = self.world.query_one("SELECT * FROM product_sessions WHERE token = ?", (token,))
        return token


def with_session(reply, token):
    return reply.set_cookie(SESSION_COOKIE, token, path="/")


def refused(msg="请先登录", error=True):
    return json_reply({"error": error, "msg": msg})


# -- passwords --------------------------------------------------------------------------------


def hash_password(password, salt=None):
    salt = salt or secrets.token_bytes(16)
    return salt, hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, PBKDF2_ROUNDS)


def password_matches(user, password):
    _, digest = hash_password(password, user["pw_salt"])
    return hmac.compare_digest(digest, user["pw_hash"])


def add_user(world, username, password, email):
    salt, digest = hash_password(password)
    cursor = world.execute("INSERT INTO product_users (username, email, pw_salt, pw_hash, created_at) "
                           "VALUES (?, ?, ?, ?, ?)", (username, email, salt, digest, world.now()))
    return cursor.lastrowid


# -- microblog accounts and tokens ------------------------------------------------------------


def account(world, type_name, uid):
    return world.query_one("SELECT * FROM mb_accounts WHERE service = ? AND uid = ?",
                           (SERVICE_OF_TYPE.get(type_name, ""), uid or ""))


def token_owner(world, type_name, token):
    """The uid that an access token of a service was issued to, or None."""
    service = SERVICE_OF_TYPE.get(type_name)
    if not service or not token:
        return None
    row = world.query_one("SELECT uid FROM mb_accounts WHERE service = ? AND (token = ? OR "
                          "(access_token = ? AND access_token != ''))", (service, token, token))
    if row is None and has_table(world, "oauth_tokens"):
        row = world.query_one("SELECT uid FROM oauth_tokens WHERE service = ? AND token = ? AND kind = 'access'",
                              (service, token))
    if row is None and service == "sina" and has_table(world, "oauth2_tokens"):
        row = world.query_one("SELECT uid FROM oauth2_tokens WHERE access_token = ? AND expires_at > ?",
                              (token, world.now()))
    return row["uid"] if row else None


def has_table(world, name):
    return world.query_one("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", (name,)) is not None


def is_oauth2_token(world, token):
    """Whether a Sina token belongs to the OAuth 2.0 interface (such tokens have no secret)."""
    if world.query_one("SELECT uid FROM mb_accounts WHERE service = 'sina' AND access_token = ? "
                       "AND access_token != ''", (token,)):
        return True
    return has_table(world, "oauth2_tokens") and world.query_one(
        "SELECT uid FROM oauth2_tokens WHERE access_token = ?", (token,)) is not None


def display_name(acct):
    return acct["nickname"] if acct["service"] == "tencent" and acct["nickname"] else acct["screen_name"]


def avatar_url(world, acct):
    return world.media_url("product_image", acct["avatar"])


# -- bound accounts as the server lists them -----------------------------------------------------


def binding_entry(world, binding):
    acct = account(world, binding["type"], binding["uid"]) or {}
    head = avatar_url(world, acct) if acct else ""
    entry = {
        "bid": str(binding["bid"]),
        "bind_username": binding["uid"],
        "bind_nickname": display_name(acct) if acct else binding["uid"],
        "bind_head": head,
        "bind_access_token": binding["token"],
    }
    if binding["token_secret"] is not None:
        entry["bind_token_secret"] = binding["token_secret"]
    if binding["type"] == "tencent":
        entry["bind_extra"] = []
    elif binding["type"] in ("163", "sohu"):
        entry["bind_extra"] = {"bind_uid": binding["uid"], "bind_head": head}
    else:
        entry["bind_extra"] = {"bind_uid": binding["uid"]}
    if binding["expires_at"]:
        entry["expires"] = str(binding["expires_at"])
    return entry


def account_lists(world, user_id):
    """The user's bound accounts in the four lists "tencent", "sina", "163", "sohu"."""
    lists = {name: [] for name in TYPE_ORDER}
    for binding in world.query("SELECT * FROM product_bindings WHERE user_id = ? ORDER BY bid", (user_id,)):
        lists[binding["type"]].append(binding_entry(world, binding))
    return lists


def binding_of(world, user_id, type_name, uid):
    return world.query_one("SELECT * FROM product_bindings WHERE user_id = ? AND type = ? AND uid = ?",
                           (user_id, type_name, uid or ""))


def bind_account(world, user_id, type_name, uid, token, token_secret, expires_at):
    """Binds or re-binds an account to the user; returns None, or the refusal text."""
    existing = world.query_one("SELECT * FROM product_bindings WHERE type = ? AND uid = ?", (type_name, uid))
    if existing is not None and existing["user_id"] != user_id:
        return "该微博账号已绑定其他鹤帆账号"
    if existing is not None:
        world.execute("UPDATE product_bindings SET token = ?, token_secret = ?, expires_at = ? WHERE bid = ?",
                      (token, token_secret, expires_at, existing["bid"]))
    else:
        world.execute("INSERT INTO product_bindings (user_id, type, uid, token, token_secret, expires_at, "
                      "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                      (user_id, type_name, uid, token, token_secret, expires_at, world.now()))
    return None


# -- pictures -------------------------------------------------------------------------------


def add_picture(world, data, content_type, tid=None, title="", user_id=None):
    """Stores picture bytes under a generated "YYYY/MM/<name>" path; returns the product_pictures row."""
    upload = world.store_upload(data, content_type, "upload.jpg")
    if upload is None:
        return None
    month = datetime.datetime.fromtimestamp(world.now(), SERVER_TZ).strftime("%Y/%m")
    path = "%s/%s" % (month, upload)
    cursor = world.execute("INSERT INTO product_pictures (path, upload, tid, title, user_id, created_at) "
                           "VALUES (?, ?, ?, ?, ?, ?)", (path, upload, tid, title, user_id, world.now()))
    return world.query_one("SELECT * FROM product_pictures WHERE pid = ?", (cursor.lastrowid,))


def picture_by_reference(world, reference):
    """The picture a client names: "weibo/<path>", "<path>" or an address ending in "/attachment/weibo/<path>"."""
    reference = (reference or "").strip()
    marker = "/attachment/weibo/"
    if marker in reference:
        reference = reference.split(marker, 1)[1]
    elif reference.startswith("weibo/"):
        reference = reference[len("weibo/"):]
    return world.query_one("SELECT * FROM product_pictures WHERE path = ?", (reference,))


def picture_entry(picture):
    """A picture as the server describes it: {"pid", "path", "title"}."""
    return {"pid": str(picture["pid"]), "path": picture["path"], "title": picture["title"]}


# -- the demo world -----------------------------------------------------------------------------

DEMO_USERS = [("demo", "demo123", "demo@hfpilot.test"), ("zhangwei", "zhang123", "zhangwei@hfpilot.test")]

PICTURE_CATEGORIES = [(1, "风景"), (2, "美食"), (3, "萌宠"), (4, "节日"), (5, "文字"), (6, "动漫")]
PICTURES_PER_CATEGORY = 5


def seed_demo(world):
    user_ids = {name: add_user(world, name, password, email) for name, password, email in DEMO_USERS}
    for owner, accounts in seed.OWNED_ACCOUNTS.items():
        for service, details in accounts.items():
            type_name = {"netease": "163"}.get(service, service)
            acct = account(world, type_name, details[0])
            secret = None if service == "sina" else acct["token_secret"]
            token = acct["access_token"] if service == "sina" else acct["token"]
            bind_account(world, user_ids[owner], type_name, acct["uid"], token, secret, acct["expires_at"])

    index = 0
    for tid, name in PICTURE_CATEGORIES:
        world.execute("INSERT INTO product_picture_categories (tid, name) VALUES (?, ?)", (tid, name))
        for number in range(PICTURES_PER_CATEGORY):
            index += 1
            add_picture(world, images.demo_photo(index + 40, 240, 180), "image/jpeg", tid,
                        "%s %d" % (name, number + 1))

    pictures = [row["pid"] for row in world.query("SELECT pid FROM product_pictures ORDER BY pid")]
    cid = 1001
    for tid, name, tencent, _sentences in product_library_seed.CATEGORIES:
        world.execute("INSERT INTO product_library_categories (tid, name, active_sina, active_tencent) "
                      "VALUES (?, ?, 1, ?)", (tid, name, tencent))
    for tid, text, kind in product_library_seed.items():
        shown = pictures[(cid * 7) % len(pictures)]
        pid = shown if kind == "picture" else None
        video = None
        if kind == "video":
            video = world.query_one("SELECT path FROM product_pictures WHERE pid = ?", (shown,))["path"]
        world.execute("INSERT INTO product_library_items (cid, tid, content, pid, video_pic, created_at) "
                      "VALUES (?, ?, ?, ?, ?, ?)", (cid, tid, text, pid, video, world.now() - cid * 3600))
        cid += 1
    demo = user_ids["demo"]
    world.execute("INSERT INTO product_fav_items (user_id, cid, created_at) VALUES (?, 1001, ?), (?, 1005, ?)",
                  (demo, world.now(), demo, world.now()))
    world.execute("INSERT INTO product_fav_pictures (user_id, pid, created_at) VALUES (?, ?, ?), (?, ?, ?)",
                  (demo, pictures[0], world.now(), demo, pictures[3], world.now()))
    _seed_timed(world, user_ids)


def _seed_timed(world, user_ids):
    """A few records per user and platform: sent yesterday, failed, pending tomorrow, a pending repost."""
    now = world.now()
    for owner, user_id in user_ids.items():
        for type_name in ("sina", "tencent"):
            uid = seed.OWNED_ACCOUNTS[owner][type_name][0]
            for offset, status, text in ((-86400, 1, "昨天的定时微博，已经准时发出。"),
                                         (-7200, 2, "这条定时微博发送失败了。"),
                                         (86400, 0, "明天早上九点，记得参加读书会！"),
                                         (2 * 86400, 0, "后天的定时微博：周末愉快！")):
                world.execute("INSERT INTO product_timed (user_id, type, account, kind, content, sendtime, status, "
                              "created_at) VALUES (?, ?, ?, 'post', ?, ?, ?, ?)",
                              (user_id, type_name, uid, text, now + offset, status, now - 86400 * 2))
            post = world.query_one("SELECT p.id, a.uid, a.screen_name, a.nickname FROM posts p JOIN mb_accounts a "
                                   "ON a.service = p.service AND a.uid = p.author_uid WHERE p.service = ? "
                                   "AND p.author_uid != ? ORDER BY p.id LIMIT 1", (type_name, uid))
            world.execute("INSERT INTO product_timed (user_id, type, account, kind, content, sendtime, status, "
                          "relay_wid, relay_username, relay_nickname, created_at) "
                          "VALUES (?, ?, ?, 'relay', ?, ?, 0, ?, ?, ?, ?)",
                          (user_id, type_name, uid, "转发一下，说得很好。", now + 3 * 3600, str(post["id"]),
                           post["uid"], post["nickname"] or post["screen_name"], now - 3600))
