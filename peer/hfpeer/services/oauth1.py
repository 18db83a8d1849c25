"""OAuth 1.0a as the four older microblog services spoke it: verification and the token legs.

Signatures are checked with python3-oauthlib's RFC 5849 functions, so the application's own
signer is measured against an independent implementation. Every service signs HMAC-SHA1; the
parameters come from the query, the "Authorization: OAuth ..." header, a urlencoded body and the
text fields of a multipart body (the services signed those too; files never).

Tokens live in `oauth_tokens` (request tokens of an authorization under way, and access tokens
granted by one) and in `mb_accounts` (the demo accounts' own tokens). Consumers are the build
settings' demo applications, plus any rows of `oauth_consumers` (the product server may add the
posting identities' own applications there).
"""

import secrets
import urllib.parse

from oauthlib.oauth1.rfc5849 import signature, utils

from ..core import Request

TIMESTAMP_WINDOW = 300
REQUEST_TOKEN_LIFETIME = 3600

SCHEMA = """
CREATE TABLE IF NOT EXISTS oauth_consumers (
    service TEXT NOT NULL,
    consumer_key TEXT NOT NULL,
    consumer_secret TEXT NOT NULL,
    PRIMARY KEY (service, consumer_key)
);
CREATE TABLE IF NOT EXISTS oauth_tokens (
    service TEXT NOT NULL,
    token TEXT NOT NULL,
    secret TEXT NOT NULL,
    kind TEXT NOT NULL,
    consumer_key TEXT NOT NULL,
    uid TEXT NOT NULL DEFAULT '',
    callback TEXT NOT NULL DEFAULT '',
    verifier TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL,
    PRIMARY KEY (service, token)
);
CREATE TABLE IF NOT EXISTS oauth_nonces (
    service TEXT NOT NULL,
    consumer_key TEXT NOT NULL,
    token TEXT NOT NULL,
    timestamp INTEGER NOT NULL,
    nonce TEXT NOT NULL,
    PRIMARY KEY (service, consumer_key, token, timestamp, nonce)
);
"""

# Settings keys of the demo applications, per service.
CONSUMER_SETTINGS = {
    "sina": [("sina_app_key", "sina_app_secret"), ("sina_app_key_2", "sina_app_secret_2")],
    "tencent": [("tencent_app_key", "tencent_app_secret"), ("tencent_app_key_2", "tencent_app_secret_2")],
    "netease": [("netease_app_key", "netease_app_secret")],
    "sohu": [("sohu_app_key", "sohu_app_secret")],
}


class OAuthFailure(Exception):
    """A request the service refuses. `reason` is one of the REASONS keys."""

    def __init__(self, reason):
        super().__init__(reason)
        self.reason = reason


REASONS = ("parameters", "consumer", "token", "timestamp", "nonce", "signature", "verifier")


class SignedRequest:
    """What a verified request tells: who signed it and with which token."""

    def __init__(self, consumer_key, token, uid, oauth_params):
        self.consumer_key = consumer_key
        self.token = token
        self.uid = uid
        self.oauth = oauth_params


def consumer_secret(world, service, consumer_key):
    """The secret of a known application of the service, or None."""
    if not consumer_key:
        return None
    for key_name, secret_name in CONSUMER_SETTINGS.get(service, []):
        if world.settings.get(key_name) == consumer_key:
            return world.settings.get(secret_name, "")
    row = world.query_one("SELECT consumer_secret FROM oauth_consumers WHERE service = ? AND consumer_key = ?",
                          (service, consumer_key))
    return row["consumer_secret"] if row else None


def signed_params(req):
    """Every parameter the signature covers, oauth_signature left out, oauth_ values unescaped."""
    body = list(req.form())
    body += [(part.name, part.data.decode("utf-8", errors="replace"))
             for part in req.multipart() if part.filename is None]
    headers = {}
    auth = req.header("Authorization") or ""
    if auth[:6].lower() == "oauth ":
        headers["Authorization"] = auth
    return signature.collect_parameters(uri_query="", body=list(req.query) + body, headers=headers)


def base_uri(req, tls):
    host = req.header("Host") or "127.0.0.1"
    return signature.base_string_uri(("https://" if tls else "http://") + host + req.raw_path.partition("?")[0])


def verify(req, world, service, tls=False, token_kind="access"):
    """Checks one signed request; returns a SignedRequest or raises OAuthFailure.

    token_kind: "access" for API calls, "request" for the access-token leg, None for the
    request-token leg (which carries no token).
    """
    try:
        params = signed_params(req)
    except ValueError:
        raise OAuthFailure("parameters")
    oauth = {}
    for key, value in params:
        if key.startswith("oauth_"):
            oauth.setdefault(key, value)
    sent_signature = _first_signature(req)
    consumer_key = oauth.get("oauth_consumer_key", "")
    if not consumer_key or not sent_signature or oauth.get("oauth_signature_method") != "HMAC-SHA1":
        raise OAuthFailure("parameters")
    secret = consumer_secret(world, service, consumer_key)
    if secret is None:
        raise OAuthFailure("consumer")

    token = oauth.get("oauth_token", "")
    token_secret, uid = "", ""
    if token_kind is not None:
        found = _token(world, service, token, token_kind, consumer_key)
        if found is None:
            raise OAuthFailure("token")
        token_secret, uid = found

    if not _signature_matches(req.method, base_uri(req, tls), params, sent_signature, secret, token_secret)[0]:
        raise OAuthFailure("signature")

    try:
        timestamp = int(oauth.get("oauth_timestamp", ""))
    except ValueError:
        raise OAuthFailure("timestamp")
    if abs(world.now() - timestamp) > TIMESTAMP_WINDOW:
        raise OAuthFailure("timestamp")
    nonce = oauth.get("oauth_nonce", "")
    if not nonce:
        raise OAuthFailure("nonce")
    used = world.execute("INSERT OR IGNORE INTO oauth_nonces VALUES (?, ?, ?, ?, ?)",
                         (service, consumer_key, token, timestamp, nonce))
    if used.rowcount == 0:
        raise OAuthFailure("nonce")
    return SignedRequest(consumer_key, token, uid, oauth)


def _signature_matches(method, uri, params, sent_signature, consumer_secret, token_secret):
    """(whether the signature sent is the one of these parameters and secrets, the signature base string)."""
    base = signature.signature_base_string(method, uri, signature.normalize_parameters(params))
    expected = signature.sign_hmac_sha1(base, consumer_secret, token_secret)
    return signature.safe_string_equals(expected, sent_signature), base


def check_signature(method, url, headers, body, consumer_secret, token_secret):
    """The verifier on a request given whole (for tests of a signer): the address it was signed for (any scheme,
    host and port), its headers and body. Returns (valid, signature base string)."""
    parts = urllib.parse.urlsplit(url)
    req = Request(method, parts.path + ("?" + parts.query if parts.query else ""), headers, body)
    try:
        params = signed_params(req)
    except ValueError:
        return False, ""
    return _signature_matches(req.method, signature.base_string_uri(url), params, _first_signature(req),
                              consumer_secret, token_secret)


def _first_signature(req):
    """oauth_signature as sent (header, then query, then body), unescaped."""
    auth = req.header("Authorization") or ""
    if auth[:6].lower() == "oauth ":
        for key, value in utils.parse_authorization_header(auth):
            if key == "oauth_signature":
                return utils.unescape(value)
    for key, value in list(req.query) + list(req.form()):
        if key == "oauth_signature":
            return value
    for part in req.multipart():
        if part.name == "oauth_signature" and part.filename is None:
            return part.data.decode("utf-8", errors="replace")
    return ""


def _token(world, service, token, kind, consumer_key):
    """(secret, uid) of a live token of that kind, or None."""
    if not token:
        return None
    row = world.query_one("SELECT secret, uid, kind, consumer_key, created_at FROM oauth_tokens "
                          "WHERE service = ? AND token = ?", (service, token))
    if row is not None:
        if row["kind"] != kind or row["consumer_key"] != consumer_key:
            return None
        if kind == "request" and world.now() - row["created_at"] > REQUEST_TOKEN_LIFETIME:
            return None
        return row["secret"], row["uid"]
    if kind != "access":
        return None
    account = world.query_one("SELECT token_secret, uid FROM mb_accounts WHERE service = ? AND token = ?",
                              (service, token))
    return (account["token_secret"], account["uid"]) if account else None


# -- the token legs ------------------------------------------------------------------------------

def issue_request_token(world, service, signed, callback=""):
    token, secret = secrets.token_hex(16), secrets.token_hex(16)
    callback = callback or signed.oauth.get("oauth_callback", "")
    world.execute("INSERT INTO oauth_tokens (service, token, secret, kind, consumer_key, callback, created_at) "
                  "VALUES (?, ?, ?, 'request', ?, ?, ?)",
                  (service, token, secret, signed.consumer_key, callback, world.now()))
    return token, secret


def pending_request_token(world, service, token):
    """The request token row of an authorization under way, or None."""
    row = world.query_one("SELECT * FROM oauth_tokens WHERE service = ? AND token = ? AND kind = 'request'",
                          (service, token or ""))
    if row is None or world.now() - row["created_at"] > REQUEST_TOKEN_LIFETIME:
        return None
    return row


def check_login(world, service, login, password):
    """The account whose login (or uid or screen name) and password match, or None."""
    if not login or not password:
        return None
    row = world.query_one("SELECT * FROM mb_accounts WHERE service = ? AND (login = ? OR uid = ? OR screen_name = ?)",
                          (service, login, login, login))
    if row is None or not secrets.compare_digest(row["password"].encode(), password.encode()):
        return None
    return row


def grant(world, service, request_token, uid, digits_only=False):
    """Marks the request token as granted by uid; returns the verifier."""
    verifier = "%08d" % secrets.randbelow(10 ** 8) if digits_only else secrets.token_hex(8)
    world.execute("UPDATE oauth_tokens SET uid = ?, verifier = ? WHERE service = ? AND token = ?",
                  (uid, verifier, service, request_token))
    return verifier


def exchange(world, service, signed):
    """The access-token leg: the granted request token and its verifier give an access token.

    Returns (token, secret, uid). The request token is used up whatever the outcome.
    """
    row = pending_request_token(world, service, signed.token)
    world.execute("DELETE FROM oauth_tokens WHERE service = ? AND token = ? AND kind = 'request'",
                  (service, signed.token))
    verifier = signed.oauth.get("oauth_verifier", "")
    if row is None or not row["uid"] or not verifier or not secrets.compare_digest(row["verifier"], verifier):
        raise OAuthFailure("verifier")
    token, secret = secrets.token_hex(16), secrets.token_hex(16)
    world.execute("INSERT INTO oauth_tokens (service, token, secret, kind, consumer_key, uid, created_at) "
                  "VALUES (?, ?, ?, 'access', ?, ?, ?)",
                  (service, token, secret, signed.consumer_key, row["uid"], world.now()))
    return token, secret, row["uid"]
