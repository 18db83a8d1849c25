"""The microblog world shared by the four services: posts, comments, follows, favourites, letters.

Each service shapes these rows into its own replies; the rules of what a write changes live here
once. Accounts and posts are the core's shared tables (see core.py); the tables below are owned
by the microblog services.

mb_comments   -- a comment on a post; reply_to is the comment it answers (or NULL)
mb_follows    -- follower_uid follows followee_uid on one service
mb_favorites  -- uid keeps post_id among its favourites
mb_letters    -- a private letter (Tencent) from sender_uid to recipient_uid
mb_topics     -- the hot topics of a service, with their rank
"""

import re
import time

SCHEMA = """
CREATE TABLE IF NOT EXISTS mb_comments (
    id INTEGER PRIMARY KEY,
    service TEXT NOT NULL,
    post_id INTEGER NOT NULL,
    author_uid TEXT NOT NULL,
    text TEXT NOT NULL,
    reply_to INTEGER,
    source TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL,
    deleted INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS mb_comments_by_post ON mb_comments (post_id, created_at);
CREATE TABLE IF NOT EXISTS mb_follows (
    service TEXT NOT NULL,
    follower_uid TEXT NOT NULL,
    followee_uid TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (service, follower_uid, followee_uid)
);
CREATE TABLE IF NOT EXISTS mb_favorites (
    service TEXT NOT NULL,
    uid TEXT NOT NULL,
    post_id INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (service, uid, post_id)
);
CREATE TABLE IF NOT EXISTS mb_letters (
    id INTEGER PRIMARY KEY,
    service TEXT NOT NULL,
    sender_uid TEXT NOT NULL,
    recipient_uid TEXT NOT NULL,
    text TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    deleted INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS mb_topics (
    service TEXT NOT NULL,
    name TEXT NOT NULL,
    rank INTEGER NOT NULL,
    PRIMARY KEY (service, name)
);
"""

# Comment and letter ids live in their own ranges, clear of post ids, so an id names one thing.
FIRST_COMMENT_ID = 9100000000000001
FIRST_LETTER_ID = 9200000000000001

MAX_TEXT = 2000
MAX_PAGE = 200


_DAYS = ("Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun")
_MONTHS = ("Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec")


def date_text(seconds):
    """The services' date text, "EEE MMM dd HH:mm:ss +0800 yyyy", in China time."""
    t = time.gmtime(int(seconds) + 8 * 3600)
    return "%s %s %02d %02d:%02d:%02d +0800 %d" % (_DAYS[t.tm_wday], _MONTHS[t.tm_mon - 1], t.tm_mday,
                                                   t.tm_hour, t.tm_min, t.tm_sec, t.tm_year)


def profile(world, service_name, row):
    """The plain user object of NetEase and Sohu."""
    return {"id": row["uid"], "screen_name": row["screen_name"], "name": row["nickname"] or row["screen_name"],
            "location": row["location"], "description": row["description"],
            "profile_image_url": world.media_url(service_name, row["avatar"]), "url": row["url"], "gender": row["gender"],
            "followers_count": row["followers_count"], "friends_count": row["friends_count"],
            "statuses_count": row["statuses_count"], "favourites_count": row["favourites_count"],
            "created_at": date_text(row["created_at"]), "verified": bool(row["verified"])}


class Refused(Exception):
    """A write the service turns down; `reason` is one of: empty, repeated, missing, self, exists, absent."""

    def __init__(self, reason):
        super().__init__(reason)
        self.reason = reason


def account(world, service, uid):
    return world.query_one("SELECT * FROM mb_accounts WHERE service = ? AND uid = ?", (service, str(uid)))


def account_by_name(world, service, name):
    """Tencent and the user searches name accounts by their screen name."""
    return world.query_one("SELECT * FROM mb_accounts WHERE service = ? AND screen_name = ?", (service, name or ""))


def post(world, service, post_id):
    """A live post of that service, or None."""
    try:
        post_id = int(post_id)
    except (TypeError, ValueError):
        return None
    return world.query_one("SELECT * FROM posts WHERE id = ? AND service = ? AND deleted = 0", (post_id, service))


def comment(world, service, comment_id):
    try:
        comment_id = int(comment_id)
    except (TypeError, ValueError):
        return None
    return world.query_one("SELECT * FROM mb_comments WHERE id = ? AND service = ? AND deleted = 0",
                           (comment_id, service))


# -- paging ---------------------------------------------------------------------------------------

def bounded(value, default, low=1, high=MAX_PAGE):
    try:
        number = int(value)
    except (TypeError, ValueError):
        return default
    return min(max(number, low), high)


def page_clause(since_id=None, max_id=None, column="p.id"):
    """SQL conditions and parameters for Sina's since_id / max_id bounds (both optional)."""
    sql, params = "", []
    for value, op in ((since_id, ">"), (max_id, "<=")):
        try:
            bound = int(value)
        except (TypeError, ValueError):
            continue
        if bound > 0:
            sql += " AND %s %s ?" % (column, op)
            params.append(bound)
    return sql, params


# -- reading ------------------------------------------------------------------------------------

LIVE = "p.deleted = 0 AND p.service = ?"


def home_timeline(world, service, uid, extra="", params=(), limit=20, offset=0):
    """The account's own posts and those of the accounts it follows, newest first."""
    return world.query(
        "SELECT p.* FROM posts p WHERE " + LIVE + " AND (p.author_uid = ? OR p.author_uid IN "
        "(SELECT followee_uid FROM mb_follows WHERE service = ? AND follower_uid = ?))" + extra +
        " ORDER BY p.created_at DESC, p.id DESC LIMIT ? OFFSET ?",
        (service, uid, service, uid, *params, limit, offset))


def user_timeline(world, service, uid, extra="", params=(), limit=20, offset=0):
    return world.query("SELECT p.* FROM posts p WHERE " + LIVE + " AND p.author_uid = ?" + extra +
                       " ORDER BY p.created_at DESC, p.id DESC LIMIT ? OFFSET ?",
                       (service, uid, *params, limit, offset))


def reposts_by(world, service, uid, extra="", params=(), limit=20, offset=0):
    return user_timeline(world, service, uid, " AND p.repost_of IS NOT NULL" + extra, params, limit, offset)


def public_timeline(world, service, extra="", params=(), limit=20, offset=0):
    return world.query("SELECT p.* FROM posts p WHERE " + LIVE + extra +
                       " ORDER BY p.created_at DESC, p.id DESC LIMIT ? OFFSET ?",
                       (service, *params, limit, offset))


def mention_pattern(name):
    """LIKE pattern for "@name" in a text, with LIKE's own wildcards escaped."""
    return "%@" + re.sub(r"([\\%_])", r"\\\1", name) + "%"


def mentions(world, service, uid, name, extra="", params=(), limit=20, offset=0):
    """Posts by others whose text names the account ("@" and its name)."""
    return world.query("SELECT p.* FROM posts p WHERE " + LIVE + " AND p.author_uid != ? AND p.text LIKE ? ESCAPE '\\'"
                       + extra + " ORDER BY p.created_at DESC, p.id DESC LIMIT ? OFFSET ?",
                       (service, uid, mention_pattern(name), *params, limit, offset))


def topic_posts(world, service, topic, extra="", params=(), limit=20, offset=0):
    pattern = "%#" + re.sub(r"([\\%_])", r"\\\1", topic) + "#%"
    return world.query("SELECT p.* FROM posts p WHERE " + LIVE + " AND p.text LIKE ? ESCAPE '\\'" + extra +
                       " ORDER BY p.created_at DESC, p.id DESC LIMIT ? OFFSET ?",
                       (service, pattern, *params, limit, offset))


def hot_reposts(world, service, limit=20, offset=0):
    return world.query("SELECT p.* FROM posts p WHERE " + LIVE +
                       " ORDER BY p.reposts_count DESC, p.id DESC LIMIT ? OFFSET ?", (service, limit, offset))


def reposts_of(world, service, post_id, extra="", params=(), limit=20, offset=0):
    return world.query("SELECT p.* FROM posts p WHERE " + LIVE + " AND p.repost_of = ?" + extra +
                       " ORDER BY p.created_at DESC, p.id DESC LIMIT ? OFFSET ?",
                       (service, int(post_id), *params, limit, offset))


def nearby_posts(world, service, lat, lon, limit=20, offset=0):
    """Posts with a position, nearest first."""
    return world.query("SELECT p.* FROM posts p WHERE " + LIVE + " AND p.lat IS NOT NULL AND p.lon IS NOT NULL "
                       "ORDER BY (p.lat - ?) * (p.lat - ?) + (p.lon - ?) * (p.lon - ?), p.id DESC LIMIT ? OFFSET ?",
                       (service, lat, lat, lon, lon, limit, offset))


COMMENT_LIVE = "c.deleted = 0 AND c.service = ?"


def comments_on(world, service, post_id, extra="", params=(), limit=20, offset=0):
    return world.query("SELECT c.* FROM mb_comments c WHERE " + COMMENT_LIVE + " AND c.post_id = ?" + extra +
                       " ORDER BY c.created_at DESC, c.id DESC LIMIT ? OFFSET ?",
                       (service, int(post_id), *params, limit, offset))


def comments_by(world, service, uid, extra="", params=(), limit=20, offset=0):
    return world.query("SELECT c.* FROM mb_comments c WHERE " + COMMENT_LIVE + " AND c.author_uid = ?" + extra +
                       " ORDER BY c.created_at DESC, c.id DESC LIMIT ? OFFSET ?",
                       (service, uid, *params, limit, offset))


def comments_to(world, service, uid, extra="", params=(), limit=20, offset=0):
    """Comments by others on the account's posts or answering its comments."""
    return world.query(
        "SELECT c.* FROM mb_comments c WHERE " + COMMENT_LIVE + " AND c.author_uid != ? AND ("
        "c.post_id IN (SELECT id FROM posts WHERE service = ? AND author_uid = ?) OR "
        "c.reply_to IN (SELECT id FROM mb_comments WHERE service = ? AND author_uid = ?))" + extra +
        " ORDER BY c.created_at DESC, c.id DESC LIMIT ? OFFSET ?",
        (service, uid, service, uid, service, uid, *params, limit, offset))


def following(world, service, follower, followee):
    return world.query_one("SELECT 1 AS yes FROM mb_follows WHERE service = ? AND follower_uid = ? AND followee_uid = ?",
                           (service, follower, followee)) is not None


def friends(world, service, uid, limit, offset):
    """Accounts that uid follows, latest first."""
    return world.query("SELECT a.* FROM mb_follows f JOIN mb_accounts a ON a.service = f.service AND a.uid = f.followee_uid "
                       "WHERE f.service = ? AND f.follower_uid = ? ORDER BY f.created_at DESC, a.uid LIMIT ? OFFSET ?",
                       (service, uid, limit, offset))


def followers(world, service, uid, limit, offset):
    return world.query("SELECT a.* FROM mb_follows f JOIN mb_accounts a ON a.service = f.service AND a.uid = f.follower_uid "
                       "WHERE f.service = ? AND f.followee_uid = ? ORDER BY f.created_at DESC, a.uid LIMIT ? OFFSET ?",
                       (service, uid, limit, offset))


def count_friends(world, service, uid):
    return world.query_one("SELECT COUNT(*) AS n FROM mb_follows WHERE service = ? AND follower_uid = ?", (service, uid))["n"]


def count_followers(world, service, uid):
    return world.query_one("SELECT COUNT(*) AS n FROM mb_follows WHERE service = ? AND followee_uid = ?", (service, uid))["n"]


def search_accounts(world, service, text, limit):
    pattern = "%" + re.sub(r"([\\%_])", r"\\\1", text) + "%"
    return world.query("SELECT * FROM mb_accounts WHERE service = ? AND (screen_name LIKE ? ESCAPE '\\' OR "
                       "nickname LIKE ? ESCAPE '\\') ORDER BY followers_count DESC, uid LIMIT ?",
                       (service, pattern, pattern, limit))


def nearby_accounts(world, service, exclude_uid, limit, offset):
    """Accounts that posted with a position, with their latest position."""
    return world.query(
        "SELECT a.*, p.lat AS at_lat, p.lon AS at_lon, p.created_at AS at_time FROM mb_accounts a "
        "JOIN posts p ON p.id = (SELECT id FROM posts WHERE service = a.service AND author_uid = a.uid AND "
        "deleted = 0 AND lat IS NOT NULL ORDER BY created_at DESC LIMIT 1) "
        "WHERE a.service = ? AND a.uid != ? ORDER BY p.created_at DESC LIMIT ? OFFSET ?",
        (service, exclude_uid, limit, offset))


def is_favorite(world, service, uid, post_id):
    return world.query_one("SELECT 1 AS yes FROM mb_favorites WHERE service = ? AND uid = ? AND post_id = ?",
                           (service, uid, post_id)) is not None


def favorites(world, service, uid, limit, offset):
    """(favourite time, post) pairs, newest favourite first; removed posts are left out."""
    rows = world.query("SELECT f.created_at AS favorited_at, p.* FROM mb_favorites f JOIN posts p ON p.id = f.post_id "
                       "WHERE f.service = ? AND f.uid = ? AND p.deleted = 0 ORDER BY f.created_at DESC, p.id DESC "
                       "LIMIT ? OFFSET ?", (service, uid, limit, offset))
    return [(row.pop("favorited_at"), row) for row in rows]


def letters(world, service, uid, sent, extra="", params=(), limit=20):
    column = "sender_uid" if sent else "recipient_uid"
    return world.query("SELECT * FROM mb_letters WHERE service = ? AND deleted = 0 AND " + column + " = ?" + extra +
                       " ORDER BY created_at DESC, id DESC LIMIT ?", (service, uid, *params, limit))


def topics(world, service, limit):
    return world.query("SELECT name FROM mb_topics WHERE service = ? ORDER BY rank LIMIT ?", (service, limit))


# -- writing ------------------------------------------------------------------------------------

def _clean_text(text):
    text = (text or "").strip()
    if not text:
        raise Refused("empty")
    return text[:MAX_TEXT]


def create_post(world, service, uid, text, source, picture=None, repost_of=None, lat=None, lon=None,
                allow_empty=False):
    """A new post; the same text twice in a row from one account is refused as a repeat."""
    with world.transaction():
        text = (text or "").strip()[:MAX_TEXT] if allow_empty else _clean_text(text)
        last = world.query_one("SELECT text FROM posts WHERE service = ? AND author_uid = ? AND deleted = 0 "
                               "ORDER BY created_at DESC, id DESC LIMIT 1", (service, uid))
        if text and last is not None and last["text"] == text and repost_of is None:
            raise Refused("repeated")
        post_id = world.next_post_id()
        world.execute("INSERT INTO posts (id, service, author_uid, text, picture, created_at, repost_of, source, lat, lon) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      (post_id, service, uid, text, picture, world.now(), repost_of, source, lat, lon))
        world.execute("UPDATE mb_accounts SET statuses_count = statuses_count + 1 WHERE service = ? AND uid = ?",
                      (service, uid))
        if repost_of is not None:
            world.execute("UPDATE posts SET reposts_count = reposts_count + 1 WHERE id = ?", (repost_of,))
        return world.query_one("SELECT * FROM posts WHERE id = ?", (post_id,))


def repost(world, service, uid, post_id, text, source, also_comment=False):
    """Reposts a post (a repost of a repost points at the original, as the services did)."""
    with world.transaction():
        original = post(world, service, post_id)
        if original is None:
            raise Refused("missing")
        new = create_post(world, service, uid, text, source, repost_of=original["id"], allow_empty=True)
        if also_comment and (text or "").strip():
            add_comment(world, service, uid, original["id"], text, source)
        return new


def delete_post(world, service, uid, post_id):
    """Removes one of the account's own posts; returns it as it was."""
    with world.transaction():
        row = post(world, service, post_id)
        if row is None:
            raise Refused("missing")
        if row["author_uid"] != uid:
            raise Refused("self")
        world.execute("UPDATE posts SET deleted = 1 WHERE id = ?", (row["id"],))
        world.execute("UPDATE mb_accounts SET statuses_count = MAX(statuses_count - 1, 0) WHERE service = ? AND uid = ?",
                      (service, uid))
        if row["repost_of"] is not None:
            world.execute("UPDATE posts SET reposts_count = MAX(reposts_count - 1, 0) WHERE id = ?", (row["repost_of"],))
        return row


def _next_id(world, table, first):
    row = world.query_one("SELECT MAX(id) AS top FROM " + table)
    return max((row["top"] or 0) + 1, first)


def add_comment(world, service, uid, post_id, text, source, reply_to=None):
    with world.transaction():
        text = _clean_text(text)
        target = post(world, service, post_id)
        if target is None:
            raise Refused("missing")
        if reply_to is not None and comment(world, service, reply_to) is None:
            raise Refused("missing")
        comment_id = _next_id(world, "mb_comments", FIRST_COMMENT_ID)
        world.execute("INSERT INTO mb_comments (id, service, post_id, author_uid, text, reply_to, source, created_at) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      (comment_id, service, target["id"], uid, text, reply_to, source, world.now()))
        world.execute("UPDATE posts SET comments_count = comments_count + 1 WHERE id = ?", (target["id"],))
        return world.query_one("SELECT * FROM mb_comments WHERE id = ?", (comment_id,))


def delete_comment(world, service, uid, comment_id):
    """Removes a comment written by the account or made on one of its posts."""
    with world.transaction():
        row = comment(world, service, comment_id)
        if row is None:
            raise Refused("missing")
        owner = world.query_one("SELECT author_uid FROM posts WHERE id = ?", (row["post_id"],))
        if row["author_uid"] != uid and (owner is None or owner["author_uid"] != uid):
            raise Refused("self")
        world.execute("UPDATE mb_comments SET deleted = 1 WHERE id = ?", (row["id"],))
        world.execute("UPDATE posts SET comments_count = MAX(comments_count - 1, 0) WHERE id = ?", (row["post_id"],))
        return row


def follow(world, service, follower, followee):
    with world.transaction():
        if follower == followee:
            raise Refused("self")
        if account(world, service, followee) is None:
            raise Refused("missing")
        if following(world, service, follower, followee):
            raise Refused("exists")
        world.execute("INSERT INTO mb_follows VALUES (?, ?, ?, ?)", (service, follower, followee, world.now()))
        world.execute("UPDATE mb_accounts SET friends_count = friends_count + 1 WHERE service = ? AND uid = ?",
                      (service, follower))
        world.execute("UPDATE mb_accounts SET followers_count = followers_count + 1 WHERE service = ? AND uid = ?",
                      (service, followee))
        return account(world, service, followee)


def unfollow(world, service, follower, followee):
    with world.transaction():
        if account(world, service, followee) is None:
            raise Refused("missing")
        if not following(world, service, follower, followee):
            raise Refused("absent")
        world.execute("DELETE FROM mb_follows WHERE service = ? AND follower_uid = ? AND followee_uid = ?",
                      (service, follower, followee))
        world.execute("UPDATE mb_accounts SET friends_count = MAX(friends_count - 1, 0) WHERE service = ? AND uid = ?",
                      (service, follower))
        world.execute("UPDATE mb_accounts SET followers_count = MAX(followers_count - 1, 0) WHERE service = ? AND uid = ?",
                      (service, followee))
        return account(world, service, followee)


def add_favorite(world, service, uid, post_id):
    with world.transaction():
        row = post(world, service, post_id)
        if row is None:
            raise Refused("missing")
        if is_favorite(world, service, uid, row["id"]):
            raise Refused("exists")
        world.execute("INSERT INTO mb_favorites VALUES (?, ?, ?, ?)", (service, uid, row["id"], world.now()))
        world.execute("UPDATE mb_accounts SET favourites_count = favourites_count + 1 WHERE service = ? AND uid = ?",
                      (service, uid))
        return row


def remove_favorite(world, service, uid, post_id):
    with world.transaction():
        row = post(world, service, post_id)
        if row is None:
            raise Refused("missing")
        if not is_favorite(world, service, uid, row["id"]):
            raise Refused("absent")
        world.execute("DELETE FROM mb_favorites WHERE service = ? AND uid = ? AND post_id = ?", (service, uid, row["id"]))
        world.execute("UPDATE mb_accounts SET favourites_count = MAX(favourites_count - 1, 0) WHERE service = ? AND uid = ?",
                      (service, uid))
        return row


def send_letter(world, service, sender, recipient_uid, text):
    with world.transaction():
        text = _clean_text(text)
        if sender == recipient_uid:
            raise Refused("self")
        if account(world, service, recipient_uid) is None:
            raise Refused("missing")
        letter_id = _next_id(world, "mb_letters", FIRST_LETTER_ID)
        world.execute("INSERT INTO mb_letters (id, service, sender_uid, recipient_uid, text, created_at) "
                      "VALUES (?, ?, ?, ?, ?, ?)", (letter_id, service, sender, recipient_uid, text, world.now()))
        return world.query_one("SELECT * FROM mb_letters WHERE id = ?", (letter_id,))


def delete_letter(world, service, uid, letter_id):
    with world.transaction():
        try:
            letter_id = int(letter_id)
        except (TypeError, ValueError):
            raise Refused("missing")
        row = world.query_one("SELECT * FROM mb_letters WHERE id = ? AND service = ? AND deleted = 0 AND "
                              "(sender_uid = ? OR recipient_uid = ?)", (letter_id, service, uid, uid))
        if row is None:
            raise Refused("missing")
        world.execute("UPDATE mb_letters SET deleted = 1 WHERE id = ?", (letter_id,))
        return row


# -- pictures -----------------------------------------------------------------------------------

def store_picture(world, part):
    """Keeps an uploaded picture part; returns the generated name, or None (empty or too large)."""
    if part is None or not part.data:
        return None
    return world.store_upload(part.data, part.content_type or "application/octet-stream", part.filename or "")
