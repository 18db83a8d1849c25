"""Sina API version 1 over plain HTTP: every call signed with OAuth 1.0 (HMAC-SHA1) in the
"Authorization" header, and the three-legged authorization ("oauth/request_token",
"oauth/authorize", "oauth/access_token").

Lists are top-level arrays. Errors: {"request": path, "error_code": HTTP status,
"error": "<five-digit code>:Error: <text>"}. Paths may begin with "//" (the client joins a base
ending in "/" with paths beginning with "/"); the signature covers the path as sent.
"""

import re

from ..core import json_reply
from . import microblog as mb
from . import oauth1
from .authorization import MicroblogService, TokenLegs
from . import sina
from .sina import SERVICE, BadParameter, Shaper, SinaError, refusal_key

# (HTTP status, text) per refusal.
ERRORS = {
    "parameters": (401, "40103:Error: oauth_parameter_absent!"),
    "consumer": (401, "40109:Error: consumer_key_unknown!"),
    "token": (401, "40113:Error: token_rejected!"),
    "timestamp": (401, "40111:Error: timestamp_refused!"),
    "nonce": (401, "40112:Error: nonce_used!"),
    "signature": (401, "40107:Error: signature_invalid!"),
    "verifier": (401, "40118:Error: verifier_invalid!"),
    "not_found": (404, "40400:Error: request api not found!"),
    "method": (405, "40500:Error: http method not supported!"),
    "empty": (400, "40012:Error: content is null!"),
    "repeated": (400, "40025:Error: repeated weibo text!"),
    "missing_post": (400, "40031:Error: target weibo does not exist!"),
    "missing_comment": (400, "40039:Error: target comment does not exist!"),
    "missing_user": (400, "40023:Error: user does not exists!"),
    "not_own": (403, "40303:Error: not your own weibo!"),
    "self_follow": (403, "40301:Error: can not follow yourself!"),
    "already_followed": (403, "40302:Error: already followed!"),
    "not_followed": (403, "40304:Error: not followed!"),
    "already_favorite": (403, "40305:Error: already favorited!"),
    "not_favorite": (403, "40306:Error: not favorited!"),
    "no_picture": (400, "40045:Error: picture is null!"),
    "picture_size": (400, "40046:Error: picture is too large!"),
}

_ID_PATH = re.compile(r"^/statuses/(show|destroy|comment_destroy)/(\d+)\.json$")


class SinaV1Service(MicroblogService):
    name = "sina_v1"
    seeds = SERVICE

    def __init__(self):
        self.legs = TokenLegs(SERVICE, "新浪微博 授权", "/oauth/authorize", "/oauth/callback", self.error)

    def handle(self, req, world):
        path = "/" + req.path.lstrip("/")
        leg = self.legs.route(path, req, world, "/oauth/")
        if leg is not None:
            return leg
        try:
            method, handler = self.route(path)
            if req.method != method:
                raise SinaError("method")
            signed = oauth1.verify(req, world, SERVICE)
            me = mb.account(world, SERVICE, signed.uid)
            if me is None:
                raise SinaError("token")
            return json_reply(handler(req, world, me, Shaper(world, self.name, me)))
        except oauth1.OAuthFailure as failure:
            return self.error(failure.reason, path)
        except SinaError as error:
            return self.error(error.key, path)
        except BadParameter as error:
            return json_reply({"request": path, "error_code": 400,
                               "error": "40013:Error: miss required parameter (%s)!" % error.name}, 400)
        except mb.Refused as refused:
            return self.error(refusal_key(refused.reason), path)

    def route(self, path):
        match = _ID_PATH.match(path)
        if match:
            kind, number = match.groups()
            return ID_ROUTES[kind][0], _with_id(ID_ROUTES[kind][1], number)
        if path not in ROUTES:
            raise SinaError("not_found")
        return ROUTES[path]

    def error(self, key, path):
        status, text = ERRORS[key]
        return json_reply({"request": path, "error_code": status, "error": text}, status)


def _with_id(handler, number):
    """A handler whose id comes from the path instead of a parameter."""
    def call(req, world, me, s):
        req.query = [("id", number)] + [pair for pair in req.query if pair[0] != "id"]
        return handler(req, world, me, s)
    return call


def _list(handler, key):
    return lambda req, world, me, s: handler(req, world, me, s)[key]


def _counts(req, world, me, s):
    return [{"id": row["id"], "comments": row["comments"], "rt": row["reposts"]}
            for row in sina.counts(req, world, me, s)]


def _trend_statuses(req, world, me, s):
    name = (req.arg("trend_name") or "").strip()
    if not name:
        raise BadParameter("trend_name")
    return [s.status(row) for row in mb.topic_posts(world, SERVICE, name, limit=mb.bounded(req.arg("count"), 20))]


def _favorite(handler):
    """Version 1 answers a favourite change with the post itself."""
    return lambda req, world, me, s: handler(req, world, me, s)["status"]


ROUTES = {
    "/statuses/update.json": ("POST", sina.update),
    "/statuses/upload.json": ("POST", sina.upload),
    "/statuses/friends_timeline.json": ("GET", _list(sina.friends_timeline, "statuses")),
    "/statuses/user_timeline.json": ("GET", _list(sina.user_timeline, "statuses")),
    "/statuses/mentions.json": ("GET", _list(sina.mentions, "statuses")),
    "/statuses/repost_by_me.json": ("GET", _list(sina.repost_by_me, "reposts")),
    "/statuses/comments_by_me.json": ("GET", _list(sina.comments_by_me, "comments")),
    "/statuses/comments_to_me.json": ("GET", _list(sina.comments_to_me, "comments")),
    "/statuses/comments.json": ("GET", _list(sina.comments_show, "comments")),
    "/statuses/counts.json": ("GET", _counts),
    "/statuses/comment.json": ("POST", sina.comment_create),
    "/statuses/reply.json": ("POST", sina.comment_reply),
    "/statuses/repost.json": ("POST", sina.repost),
    "/trends/statuses.json": ("POST", _trend_statuses),
    "/users/show.json": ("GET", sina.users_show),
    "/statuses/friends.json": ("GET", sina.friendships_friends),
    "/statuses/followers.json": ("GET", sina.friendships_followers),
    "/friendships/create.json": ("POST", sina.friendships_create),
    "/friendships/destroy.json": ("POST", sina.friendships_destroy),
    "/favorites/create.json": ("POST", _favorite(sina.favorites_create)),
    "/favorites/destroy.json": ("POST", _favorite(sina.favorites_destroy)),
}

ID_ROUTES = {
    "show": ("GET", sina.statuses_show),
    "destroy": ("POST", sina.destroy),
    "comment_destroy": ("POST", lambda req, world, me, s: sina.comment_destroy(_cid(req), world, me, s)),
}


def _cid(req):
    """comment_destroy names the comment in its path; the shared operation reads "cid"."""
    req.query = [("cid", req.arg("id"))] + list(req.query)
    return req
