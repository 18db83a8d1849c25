"""Sina API version 2 over TLS: "/2/..." calls with an OAuth 2.0 access token, and the OAuth 2.0
authorization page and code exchange ("/oauth2/authorize", "/oauth2/access_token").

The token travels in the query ("access_token"), the form, or the header
"Authorization: OAuth2 <token>". Errors: {"error": text, "error_code": code, "request": path}.
"""

import secrets

from ..core import json_reply, redirect
from . import microblog as mb
from . import oauth1
from .authorization import MicroblogService
from . import pages
from . import sina
from .sina import SERVICE, BadParameter, Shaper, SinaError, refusal_key

TOKEN_LIFETIME = 157679999
CODE_LIFETIME = 600

DENIAL_QUERY = ("error_uri=%2Foauth2%2Fauthorize&error=access_denied&"
                "error_description=user%20denied%20your%20request.&error_code=21330")

SCHEMA = """
CREATE TABLE IF NOT EXISTS oauth2_codes (
    code TEXT PRIMARY KEY,
    client_id TEXT NOT NULL,
    redirect_uri TEXT NOT NULL,
    uid TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS oauth2_tokens (
    access_token TEXT PRIMARY KEY,
    client_id TEXT NOT NULL,
    uid TEXT NOT NULL,
    expires_at INTEGER NOT NULL
);
"""

# (HTTP status, error_code, error) per refusal.
ERRORS = {
    "no_token": (403, 21301, "auth faild!"),
    "invalid_token": (401, 21332, "invalid_access_token"),
    "expired_token": (401, 21327, "expired_token"),
    "not_found": (404, 10020, "Request Api not found!"),
    "method": (405, 10021, "HTTP method is not suported for this request!"),
    "empty": (400, 20008, "content is null!"),
    "repeated": (400, 20019, "repeat content!"),
    "missing_post": (400, 20101, "target weibo does not exist!"),
    "missing_comment": (400, 20201, "target weibo comment does not exist!"),
    "missing_user": (400, 20003, "User does not exists!"),
    "not_own": (403, 20102, "not your own weibo!"),
    "self_follow": (403, 20504, "can not follow yourself!"),
    "already_followed": (403, 20506, "already followed"),
    "not_followed": (403, 20522, "not followed"),
    "already_favorite": (403, 20704, "this status has been collected!"),
    "not_favorite": (403, 20705, "this status has not been collected!"),
    "no_picture": (400, 20007, "does multipart has image?"),
    "picture_size": (400, 20006, "image size too large."),
    "bad_client": (400, 21323, "invalid_client"),
    "bad_code": (400, 21325, "invalid_grant"),
    "bad_redirect": (400, 21322, "redirect_uri_mismatch"),
}


class SinaV2Service(MicroblogService):
    name = "sina_v2"
    tls = True

    def schema(self):
        return super().schema() + SCHEMA

    def handle(self, req, world):
        if req.path == "/oauth2/authorize":
            return self.authorize(req, world)
        if req.path == "/oauth2/access_token":
            return self.access_token(req, world)
        if not req.path.startswith("/2/"):
            return None
        request_path = req.path[2:]
        route = ROUTES.get(request_path)
        try:
            if route is None:
                raise SinaError("not_found")
            method, handler = route
            if req.method != method:
                raise SinaError("method")
            me = self.account_of(req, world)
            shaper = Shaper(world, self.name, me)
            return json_reply(handler(req, world, me, shaper))
        except SinaError as error:
            return self.error(error.key, req.path, error.detail)
        except BadParameter as error:
            return json_reply({"error": "miss required parameter (%s) , see doc for more info." % error.name,
                               "error_code": 10016, "request": req.path}, 400)
        except mb.Refused as refused:
            return self.error(refusal_key(refused.reason), req.path)

    def error(self, key, path, detail=None):
        status, code, text = ERRORS[key]
        return json_reply({"error": detail or text, "error_code": code, "request": path}, status)

    # -- the token ------------------------------------------------------------------------

    def account_of(self, req, world):
        token = req.arg("access_token")
        auth = req.header("Authorization") or ""
        if not token and auth[:7].lower() == "oauth2 ":
            token = auth[7:].strip()
        if not token:
            raise SinaError("no_token")
        grant = world.query_one("SELECT uid, expires_at FROM oauth2_tokens WHERE access_token = ?", (token,))
        if grant is None:
            grant = world.query_one("SELECT uid, expires_at FROM mb_accounts WHERE service = ? AND access_token = ?",
                                    (SERVICE, token))
        if grant is None:
            raise SinaError("invalid_token")
        if grant["expires_at"] and grant["expires_at"] <= world.now():
            raise SinaError("expired_token")
        me = mb.account(world, SERVICE, grant["uid"])
        if me is None:
            raise SinaError("invalid_token")
        return me

    # -- OAuth 2.0 authorization ----------------------------------------------------------

    def authorize(self, req, world):
        client_id = req.arg("client_id", "")
        redirect_uri = req.arg("redirect_uri", "")
        if oauth1.consumer_secret(world, SERVICE, client_id) is None:
            return self.error("bad_client", req.path)
        if not pages.callback_target(redirect_uri):
            return self.error("bad_redirect", req.path)
        if req.method == "POST":
            if req.arg("action") == "deny":
                return redirect(redirect_uri + ("&" if "?" in redirect_uri else "?") + DENIAL_QUERY)
            account = oauth1.check_login(world, SERVICE, req.arg("userId", ""), req.arg("passwd", ""))
            if account is not None:
                code = secrets.token_hex(16)
                world.execute("INSERT INTO oauth2_codes VALUES (?, ?, ?, ?, ?)",
                              (code, client_id, redirect_uri, account["uid"], world.now()))
                return redirect(redirect_uri + ("&" if "?" in redirect_uri else "?") + "code=" + code)
        hidden = [("client_id", client_id), ("redirect_uri", redirect_uri), ("response_type", "code"),
                  ("display", req.arg("display", "mobile"))]
        return pages.login_page("新浪微博 授权", "/oauth2/authorize", hidden, "鹤帆助手",
                                req.arg("userId", ""), "帐号或密码错误" if req.method == "POST" else "")

    def access_token(self, req, world):
        if req.method != "POST":
            return self.error("method", req.path)
        client_id = req.arg("client_id", "")
        secret = oauth1.consumer_secret(world, SERVICE, client_id)
        if secret is None or not secrets.compare_digest(secret.encode(), req.arg("client_secret", "").encode()):
            return self.error("bad_client", req.path)
        if req.arg("grant_type") != "authorization_code":
            return self.error("bad_code", req.path)
        code = req.arg("code", "")
        with world.transaction():
            row = world.query_one("SELECT * FROM oauth2_codes WHERE code = ?", (code,))
            world.execute("DELETE FROM oauth2_codes WHERE code = ?", (code,))
        if row is None or row["client_id"] != client_id or world.now() - row["created_at"] > CODE_LIFETIME:
            return self.error("bad_code", req.path)
        if row["redirect_uri"] != req.arg("redirect_uri", ""):
            return self.error("bad_redirect", req.path)
        token = "2.00" + secrets.token_hex(16)
        world.execute("INSERT INTO oauth2_tokens VALUES (?, ?, ?, ?)",
                      (token, client_id, row["uid"], world.now() + TOKEN_LIFETIME))
        return json_reply({"access_token": token, "remind_in": str(TOKEN_LIFETIME),
                           "expires_in": TOKEN_LIFETIME, "uid": row["uid"]})


ROUTES = {
    "/statuses/show.json": ("GET", sina.statuses_show),
    "/statuses/update.json": ("POST", sina.update),
    "/statuses/upload.json": ("POST", sina.upload),
    "/statuses/friends_timeline.json": ("GET", sina.friends_timeline),
    "/statuses/home_timeline.json": ("GET", sina.friends_timeline),
    "/statuses/mentions.json": ("GET", sina.mentions),
    "/statuses/user_timeline.json": ("GET", sina.user_timeline),
    "/statuses/repost_by_me.json": ("GET", sina.repost_by_me),
    "/comments/by_me.json": ("GET", sina.comments_by_me),
    "/comments/to_me.json": ("GET", sina.comments_to_me),
    "/comments/show.json": ("GET", sina.comments_show),
    "/statuses/count.json": ("GET", sina.counts),
    "/comments/create.json": ("POST", sina.comment_create),
    "/comments/reply.json": ("POST", sina.comment_reply),
    "/comments/destroy.json": ("POST", sina.comment_destroy),
    "/search/topics.json": ("GET", sina.search_topics),
    "/statuses/destroy.json": ("POST", sina.destroy),
    "/statuses/repost.json": ("POST", sina.repost),
    "/users/show.json": ("GET", sina.users_show),
    "/friendships/friends.json": ("GET", sina.friendships_friends),
    "/friendships/followers.json": ("GET", sina.friendships_followers),
    "/search/suggestions/users.json": ("GET", sina.suggestions),
    "/friendships/create.json": ("POST", sina.friendships_create),
    "/friendships/destroy.json": ("POST", sina.friendships_destroy),
    "/favorites/create.json": ("POST", sina.favorites_create),
    "/favorites/destroy.json": ("POST", sina.favorites_destroy),
    "/favorites.json": ("GET", sina.favorites_list),
    "/place/nearby_users/list.json": ("GET", sina.nearby_users),
    "/place/nearby_timeline.json": ("GET", sina.nearby_timeline),
    "/statuses/hot/repost_daily.json": ("GET", sina.hot_repost_daily),
    "/trends/daily.json": ("GET", sina.trends_daily),
    "/short_url/clicks.json": ("GET", sina.short_clicks),
    "/short_url/referers.json": ("GET", sina.short_referers),
    "/short_url/locations.json": ("GET", sina.short_locations),
    "/short_url/share/counts.json": ("GET", sina.short_share_counts),
    "/short_url/comment/counts.json": ("GET", sina.short_comment_counts),
    "/statuses/queryid.json": ("GET", sina.queryid),
}
