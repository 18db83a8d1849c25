"""Sohu microblog over plain HTTP: OAuth 1.0a signed in the query (or the form body that repeats
it, or the multipart fields made from it); the token legs use the "Authorization" header.

The client percent-encodes the "status" before signing, so the service decodes it once more.
Errors: {"code": HTTP status, "error": text, "request": path}.
"""

import urllib.parse

from ..core import json_reply
from . import microblog as mb
from .authorization import SignedService, TokenLegs

SERVICE = "sohu"
APP_SOURCE = "鹤帆助手"

ERRORS = {
    "parameters": (401, "oauth parameter absent"),
    "consumer": (401, "consumer key unknown"),
    "token": (401, "token rejected"),
    "timestamp": (401, "timestamp refused"),
    "nonce": (401, "nonce used"),
    "signature": (401, "signature invalid"),
    "verifier": (401, "verifier invalid"),
    "not_found": (404, "api not found"),
    "method": (405, "http method not supported"),
    "missing": (400, "target does not exist"),
    "exists": (400, "already exists"),
    "absent": (400, "not found"),
    "self": (400, "not allowed on yourself"),
    "empty": (400, "status is empty"),
    "repeated": (400, "repeated status"),
    "picture": (400, "pic is empty or too large"),
}


class SohuService(SignedService):
    name = "sohu"
    seeds = SERVICE
    service = SERVICE

    def __init__(self):
        self.legs = TokenLegs(SERVICE, "搜狐微博 授权", "/oauth/authorize", "/oauth/callback", self.error)

    def error(self, key, path):
        status, text = ERRORS[key]
        return json_reply({"code": status, "error": text, "request": path}, status)

    def status(self, world, row, me):
        out = {"id": str(row["id"]), "created_at": mb.date_text(row["created_at"]), "text": row["text"],
               "source": row["source"], "favorited": False, "truncated": False, "in_reply_to_status_id": "",
               "in_reply_to_user_id": "", "in_reply_to_screen_name": "", "user": mb.profile(world, self.name, me)}
        if row["picture"]:
            url = world.media_url(self.name, row["picture"])
            out.update(small_pic=url, middle_pic=url, original_pic=url)
        return out

    def users_show(self, req, world, me):
        uid = req.arg("id")
        row = mb.account(world, SERVICE, uid) if uid else me
        if row is None:
            raise mb.Refused("missing")
        return mb.profile(world, self.name, row)

    def update(self, req, world, me):
        text = urllib.parse.unquote(req.arg("status") or "")
        return self.status(world, mb.create_post(world, SERVICE, me["uid"], text, APP_SOURCE), me)

    def upload(self, req, world, me):
        pic = next((part for part in req.multipart() if part.name == "pic" and part.filename is not None), None)
        text = urllib.parse.unquote(req.arg("status") or "")
        if not text.strip():
            raise mb.Refused("empty")
        name = mb.store_picture(world, pic)
        if name is None:
            raise mb.Refused("picture")
        return self.status(world, mb.create_post(world, SERVICE, me["uid"], text, APP_SOURCE, picture=name), me)

    routes = {
        "/users/show.json": ("GET", users_show),
        "/statuses/update.json": ("POST", update),
        "/statuses/upload.json": ("POST", upload),
    }
