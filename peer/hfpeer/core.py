"""Core of the stand-in: requests, responses, the service base class and the world store.

Every service module works against these types only; the HTTP plumbing lives in server.py.

Shared tables (created here, used by the product server and the microblog services alike).
Times are whole seconds since the epoch (UTC) throughout. A world seeded earlier is brought to the present by moving
every stored time (an INTEGER column named created_at, sendtime or timestamp, or one naming an expiry; 0 and NULL
mean none) by the time passed since it was seeded.

mb_accounts -- one microblog account on one service
    service          "sina", "tencent", "netease" or "sohu"
    uid              the account's id as text (ids reach 64 bits)
    login            the name typed on the service's authorization page (e-mail or account name)
    password         the password checked by that page (demo world only, never sent anywhere)
    screen_name      the display name; nickname: the service's second name (Tencent "nick")
    avatar           the avatar picture: an uploads.name (its URL: world.media_url(service name, avatar))
    token, token_secret      the OAuth 1.0 access token and secret issued for the demo application
    access_token, expires_at the OAuth 2.0 access token (Sina v2) and its expiry time
    followers_count, friends_count, statuses_count, favourites_count
    location, description, gender ("m", "f" or "n"), verified (0/1), url
    created_at       when the account was made

posts -- every status on every service
    id               the status id (64-bit, unique over all services)
    service, author_uid   who posted it (mb_accounts.service, mb_accounts.uid)
    text             the status text
    picture          an uploads.name, or NULL
    created_at
    repost_of        the id of the reposted status, or NULL
    source           the posting application's name as the service shows it
    lat, lon         the position given with the post, or NULL
    reposts_count, comments_count
    deleted          1 once removed (kept so a removed status can answer "deleted")

uploads -- files received or generated; the name is generated here and never taken from a request.
    Every port serves them at GET /media/<name> (see World.media_url).
    name             generated file name inside the data folder's uploads/ folder
    content_type, size, original_name (as sent, for display only), created_at
"""

import contextlib
import fcntl
import hashlib
import json
import os
import re
import secrets
import shutil
import sqlite3
import threading
import time
import urllib.parse
from http import HTTPStatus

MAX_UPLOAD_BYTES = 10 * 1024 * 1024

SHARED_SCHEMA = """
CREATE TABLE IF NOT EXISTS mb_accounts (
    service TEXT NOT NULL,
    uid TEXT NOT NULL,
    login TEXT NOT NULL DEFAULT '',
    password TEXT NOT NULL DEFAULT '',
    screen_name TEXT NOT NULL DEFAULT '',
    nickname TEXT NOT NULL DEFAULT '',
    avatar TEXT NOT NULL DEFAULT '',
    token TEXT NOT NULL DEFAULT '',
    token_secret TEXT NOT NULL DEFAULT '',
    access_token TEXT NOT NULL DEFAULT '',
    expires_at INTEGER NOT NULL DEFAULT 0,
    followers_count INTEGER NOT NULL DEFAULT 0,
    friends_count INTEGER NOT NULL DEFAULT 0,
    statuses_count INTEGER NOT NULL DEFAULT 0,
    favourites_count INTEGER NOT NULL DEFAULT 0,
    location TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    gender TEXT NOT NULL DEFAULT 'n',
    verified INTEGER NOT NULL DEFAULT 0,
    url TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (service, uid)
);
CREATE TABLE IF NOT EXISTS posts (
    id INTEGER PRIMARY KEY,
    service TEXT NOT NULL,
    author_uid TEXT NOT NULL,
    text TEXT NOT NULL DEFAULT '',
    picture TEXT,
    created_at INTEGER NOT NULL,
    repost_of INTEGER,
    source TEXT NOT NULL DEFAULT '',
    lat REAL,
    lon REAL,
    reposts_count INTEGER NOT NULL DEFAULT 0,
    comments_count INTEGER NOT NULL DEFAULT 0,
    deleted INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS posts_by_author ON posts (service, author_uid, created_at);
CREATE TABLE IF NOT EXISTS uploads (
    name TEXT PRIMARY KEY,
    content_type TEXT NOT NULL,
    size INTEGER NOT NULL,
    original_name TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL
);
"""


def _decode(raw):
    return raw.decode("utf-8", errors="replace") if isinstance(raw, bytes) else raw


class Request:
    """One HTTP request as received. Names and values are kept in their order."""

    def __init__(self, method, raw_path, headers, body, client_port=0, service=""):
        self.method = method.upper()
        self.raw_path = raw_path
        path, _, self.query_raw = raw_path.partition("?")
        self.path = urllib.parse.unquote(path)
        self.query = urllib.parse.parse_qsl(self.query_raw, keep_blank_values=True)
        self.headers = list(headers)
        self.body = body
        self.client_port = client_port
        self.service = service
        self._form = None

    def arg(self, name, default=None):
        """The first query value of that name, else the first form value, else default."""
        for key, value in self.query:
            if key == name:
                return value
        for key, value in self.form():
            if key == name:
                return value
        for part in self.multipart():
            if part.name == name and part.filename is None:
                return _decode(part.data)
        return default

    def header(self, name, default=None):
        lowered = name.lower()
        for key, value in self.headers:
            if key.lower() == lowered:
                return value
        return default

    def content_type(self):
        return (self.header("Content-Type") or "").split(";")[0].strip().lower()

    def form(self):
        """Pairs of a urlencoded body (empty for any other kind of body)."""
        if self._form is None:
            self._form = []
            if self.content_type() in ("application/x-www-form-urlencoded", "") and self.body:
                self._form = urllib.parse.parse_qsl(_decode(self.body), keep_blank_values=True)
        return self._form

    def multipart(self):
        """Parts of a multipart/form-data body; malformed bodies give what could be read."""
        content_type = self.header("Content-Type") or ""
        if not content_type.lower().startswith("multipart/"):
            return []
        match = re.search(r'boundary="?([^";]+)"?', content_type, re.I)
        if not match:
            return []
        return parse_multipart(self.body, match.group(1).encode("latin-1", errors="replace"))

    def cookies(self):
        jar = {}
        for key, value in self.headers:
            if key.lower() != "cookie":
                continue
            for item in value.split(";"):
                name, sep, val = item.strip().partition("=")
                if sep and name:
                    jar.setdefault(name, urllib.parse.unquote(val))
        return jar


class Part:
    def __init__(self, name, filename, content_type, data):
        self.name = name
        self.filename = filename
        self.content_type = content_type
        self.data = data


def _disposition_param(disposition, key):
    match = re.search(r';\s*' + key + r'="([^"]*)"', disposition, re.I) or \
        re.search(r';\s*' + key + r'=([^;\s]*)', disposition, re.I)
    return match.group(1) if match else None


def parse_multipart(body, boundary):
    parts = []
    delimiter = b"--" + boundary
    for chunk in body.split(delimiter)[1:]:
        if chunk.startswith(b"--"):
            break
        if chunk.startswith(b"\r\n"):
            chunk = chunk[2:]
        head, sep, data = chunk.partition(b"\r\n\r\n")
        if not sep:
            continue
        if data.endswith(b"\r\n"):
            data = data[:-2]
        headers = {}
        for line in _decode(head).split("\r\n"):
            key, colon, value = line.partition(":")
            if colon:
                headers[key.strip().lower()] = value.strip()
        disposition = headers.get("content-disposition", "")
        name = _disposition_param(disposition, "name")
        if name is None:
            continue
        parts.append(Part(name, _disposition_param(disposition, "filename"),
                          headers.get("content-type", ""), data))
    return parts


class Response:
    def __init__(self, status=200, body=b"", headers=None):
        self.status = status
        self.body = body.encode("utf-8") if isinstance(body, str) else body
        self.headers = list(headers or [])

    def header(self, name):
        for key, value in self.headers:
            if key.lower() == name.lower():
                return value
        return None

    def set_cookie(self, name, value, path="/", max_age=None, http_only=True):
        cookie = "%s=%s; Path=%s" % (name, urllib.parse.quote(value, safe=""), path)
        if max_age is not None:
            cookie += "; Max-Age=%d" % max_age
        if http_only:
            cookie += "; HttpOnly"
        self.headers.append(("Set-Cookie", cookie))
        return self

    def reason(self):
        try:
            return HTTPStatus(self.status).phrase
        except ValueError:
            return "Status"


def json_reply(obj, status=200):
    return Response(status, json.dumps(obj, ensure_ascii=False),
                    [("Content-Type", "application/json; charset=utf-8")])


def text_reply(text, status=200, content_type="text/plain; charset=utf-8"):
    return Response(status, text, [("Content-Type", content_type)])


def html_reply(html, status=200):
    return text_reply(html, status, "text/html; charset=utf-8")


def redirect(location, status=302):
    return Response(status, b"", [("Location", location)])


class Service:
    """One remote service on its own port. Subclasses set `name` and answer `handle`."""

    name = ""
    tls = False

    def schema(self):
        """SQL text creating the tables this service owns (CREATE TABLE IF NOT EXISTS ...)."""
        return ""

    def seed_demo(self, world):
        """Fills this service's part of the demo world; runs after the shared accounts and posts."""

    def handle(self, req, world):
        """The reply to a request, or None when this service has no such path."""
        return None

    def not_found(self, req):
        return json_reply({"error": "not found", "request": req.path}, 404)

    def tick(self, world, now):
        """Called about once a second with the world's time (timed work)."""

    def host(self, world):
        return world.settings.get(self.name + "_host", "")


class World:
    """The stand-in's state: one SQLite file in the data folder, one connection behind a lock."""

    def __init__(self, data_dir, settings):
        self.data_dir = os.path.abspath(data_dir)
        self.settings = settings
        self.uploads_dir = os.path.join(self.data_dir, "uploads")
        os.makedirs(self.uploads_dir, exist_ok=True)
        self.db_path = os.path.join(self.data_dir, "world.sqlite")
        self.seed_path = os.path.join(self.data_dir, "seeded.sqlite")
        self._lock = threading.RLock()
        self._fixed_now = None
        self._db = None

    # -- storage ---------------------------------------------------------------------------

    def open(self, schema_text, seed, seed_name=""):
        """Opens the world; a missing or outdated world is made afresh and seeded by `seed`."""
        stamp = _schema_stamp(schema_text + "\n-- seed: " + seed_name)
        if os.path.exists(self.db_path) and self._stamp_of(self.db_path) != stamp:
            for path in (self.db_path, self.db_path + "-wal", self.db_path + "-shm", self.seed_path):
                if os.path.exists(path):
                    os.remove(path)
        fresh = not os.path.exists(self.db_path)
        self._connect()
        self._db.executescript(schema_text)
        self._db.executescript("CREATE TABLE IF NOT EXISTS world_meta (key TEXT PRIMARY KEY, value TEXT);")
        if fresh:
            with self.transaction():
                seed(self)
                self.execute("INSERT OR REPLACE INTO world_meta VALUES ('schema', ?)", (stamp,))
                self.execute("INSERT OR REPLACE INTO world_meta VALUES ('seeded_at', ?)", (self.now(),))
            self._snapshot()
        elif not os.path.exists(self.seed_path):
            self._snapshot()

    def open_copy(self, template_dir):
        """Opens a copy of the seeded world of another folder (made by open there), moved to the present."""
        source = sqlite3.connect(os.path.join(template_dir, "seeded.sqlite"))
        try:
            target = sqlite3.connect(self.db_path)
            try:
                source.backup(target)
            finally:
                target.close()
        finally:
            source.close()
        template_uploads = os.path.join(template_dir, "uploads")
        for name in os.listdir(template_uploads):
            _link_or_copy(os.path.join(template_uploads, name), os.path.join(self.uploads_dir, name))
        self._connect()
        self._snapshot()
        self._move_to_present()

    def _connect(self):
        self._db = sqlite3.connect(self.db_path, check_same_thread=False, isolation_level=None)
        self._db.row_factory = sqlite3.Row
        # Every request may write (a nonce, a session): a write-ahead log without a sync per commit keeps them
        # quick, and a stand-in that is killed still loses no committed write.
        self._db.execute("PRAGMA journal_mode = WAL")
        self._db.execute("PRAGMA synchronous = NORMAL")

    def _move_to_present(self):
        """Moves every stored time by the time passed since the world was seeded."""
        with self.transaction():
            seeded = self.query_one("SELECT value FROM world_meta WHERE key = 'seeded_at'")
            if seeded is None:
                return
            shift = self.now() - int(seeded["value"])
            for table, column in self._time_columns():
                self.execute('UPDATE "%s" SET "%s" = "%s" + ? WHERE "%s" != 0' % (table, column, column, column),
                             (shift,))
            self.execute("UPDATE world_meta SET value = ? WHERE key = 'seeded_at'", (self.now(),))

    def _time_columns(self):
        tables = [row["name"] for row in self.query("SELECT name FROM sqlite_master WHERE type = 'table'")]
        for table in tables:
            for column in self.query('PRAGMA table_info("%s")' % table):
                name = column["name"]
                if column["type"].upper().startswith("INT") and (
                        name in ("created_at", "sendtime", "timestamp") or "expires" in name):
                    yield table, name

    def _stamp_of(self, path):
        try:
            db = sqlite3.connect(path)
            try:
                row = db.execute("SELECT value FROM world_meta WHERE key='schema'").fetchone()
            finally:
                db.close()
            return row[0] if row else None
        except sqlite3.Error:
            return None

    def _snapshot(self):
        with self._lock:
            target = sqlite3.connect(self.seed_path + ".tmp")
            try:
                self._db.backup(target)
            finally:
                target.close()
            os.replace(self.seed_path + ".tmp", self.seed_path)

    def reset(self):
        """Back to the world as seeded now: tables restored, later uploads removed, real time again."""
        with self._lock:
            self._fixed_now = None
            source = sqlite3.connect(self.seed_path)
            try:
                source.backup(self._db)
            finally:
                source.close()
            self._move_to_present()
            kept = {row["name"] for row in self.query("SELECT name FROM uploads")}
            for name in os.listdir(self.uploads_dir):
                if name not in kept:
                    os.remove(os.path.join(self.uploads_dir, name))

    def close(self):
        with self._lock:
            if self._db is not None:
                self._db.close()
                self._db = None

    def execute(self, sql, params=()):
        """Runs one statement; returns the cursor (lastrowid, rowcount)."""
        with self._lock:
            return self._db.execute(sql, _storable(params))

    def query(self, sql, params=()):
        """Rows of a query as dicts."""
        with self._lock:
            return [dict(row) for row in self._db.execute(sql, _storable(params)).fetchall()]

    def query_one(self, sql, params=()):
        rows = self.query(sql, params)
        return rows[0] if rows else None

    @contextlib.contextmanager
    def transaction(self):
        """Holds the lock and commits everything inside at once (rolled back on an exception)."""
        with self._lock:
            if self._db.in_transaction:
                yield self
                return
            self._db.execute("BEGIN IMMEDIATE")
            try:
                yield self
            except BaseException:
                self._db.execute("ROLLBACK")
                raise
            self._db.execute("COMMIT")

    # -- time ------------------------------------------------------------------------------

    def now(self):
        """The world's time in whole seconds; tests may fix it through the control API."""
        with self._lock:
            return self._fixed_now if self._fixed_now is not None else int(time.time())

    def set_now(self, value):
        with self._lock:
            self._fixed_now = None if value is None else int(value)

    # -- uploads ---------------------------------------------------------------------------

    def store_upload(self, data, content_type, original_name=""):
        """Keeps received bytes under a generated name; returns the name, or None when too large."""
        if len(data) > MAX_UPLOAD_BYTES:
            return None
        name = secrets.token_hex(12) + _extension_for(content_type, data)
        path = os.path.join(self.uploads_dir, name)
        with open(path + ".tmp", "wb") as out:
            out.write(data)
        os.replace(path + ".tmp", path)
        self.execute("INSERT INTO uploads (name, content_type, size, original_name, created_at) "
                     "VALUES (?, ?, ?, ?, ?)", (name, content_type, len(data), original_name[:200], self.now()))
        return name

    def upload(self, name):
        """(bytes, content type) of a stored upload, or None. Only names in the table are read."""
        row = self.query_one("SELECT name, content_type FROM uploads WHERE name = ?", (name,))
        if row is None:
            return None
        try:
            with open(os.path.join(self.uploads_dir, row["name"]), "rb") as source:
                return source.read(), row["content_type"]
        except OSError:
            return None

    def media_url(self, service_name, name):
        """Full URL of a stored upload on a service's own port; empty for no picture."""
        if not name:
            return ""
        return "%s/media/%s" % (self.settings.get(service_name + "_host", ""), name)

    def next_post_id(self):
        row = self.query_one("SELECT MAX(id) AS top FROM posts")
        return max((row["top"] or 0) + 1, FIRST_POST_ID)


def seeded_template(folder, settings, schema_text, seed, seed_name, extra=None):
    """A folder below `folder` with the world seeded by `seed` (seeded.sqlite, uploads/), made once for this
    schema, seed and code and reused after; `extra(made_folder)` adds files of its own (certificates). Processes
    that ask at once wait for the one that makes it."""
    stamp = _schema_stamp(schema_text + "\n-- seed: " + seed_name)[:16]
    os.makedirs(folder, exist_ok=True)
    made = os.path.join(folder, stamp)
    with open(os.path.join(folder, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.isdir(made):
            for old in os.listdir(folder):
                if old != ".lock":
                    shutil.rmtree(os.path.join(folder, old), ignore_errors=True)
            building = made + ".tmp"
            world = World(building, settings)
            world.open(schema_text, seed, seed_name)
            world.close()
            os.remove(world.db_path)
            if extra:
                extra(building)
            os.rename(building, made)
    return made


def _link_or_copy(source, target):
    try:
        os.link(source, target)
    except OSError:
        shutil.copyfile(source, target)


# Above 2**53, so a client that reads ids through a double gets them wrong and shows it.
FIRST_POST_ID = 9007199254740993


INT64_MIN, INT64_MAX = -2 ** 63, 2 ** 63 - 1


def _storable(params):
    """Numbers from requests may exceed SQLite's 64 bits; clamped, they compare with every stored value as they
    would unclamped (no stored value reaches the limits), so a huge id finds nothing instead of failing."""
    return tuple(min(max(value, INT64_MIN), INT64_MAX) if type(value) is int else value for value in params)


def _extension_for(content_type, data):
    if data.startswith(b"\xff\xd8"):
        return ".jpg"
    if data.startswith(b"\x89PNG"):
        return ".png"
    if data.startswith(b"GIF8"):
        return ".gif"
    return {"image/jpeg": ".jpg", "image/png": ".png", "image/gif": ".gif"}.get(content_type, ".bin")


def _schema_stamp(schema_text):
    """Changes whenever the schema or the stand-in's code (and so its seed) changes."""
    digest = hashlib.sha256(schema_text.encode("utf-8"))
    package = os.path.dirname(os.path.abspath(__file__))
    for folder, _, files in sorted(os.walk(package)):
        for name in sorted(files):
            if name.endswith(".py"):
                with open(os.path.join(folder, name), "rb") as source:
                    digest.update(source.read())
    return digest.hexdigest()
