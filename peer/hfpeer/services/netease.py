"""NetEase microblog over plain HTTP: OAuth 1.0a in the "Authorization" header, the PIN-showing
authorization page, the own profile, picture upload and text post.

Errors: {"request": path, "error_code": HTTP status, "error": text}.
"""

import re

from ..core import json_reply
from . import microblog as mb
from .authorization import SignedService, TokenLegs

SERVICE = "netease"
APP_SOURCE = "鹤帆助手"

ERRORS = {
    "parameters": (401, "oauth parameter absent"),
    "consumer": (401, "consumer key refused"),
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
    "empty": (400, "status is null"),
    "repeated": (400, "repeated status"),
    "picture": (400, "pic is null or too large"),
}

_OWN_PICTURE = re.compile(r"/media/([0-9a-f]{24}\.(?:jpg|png|gif|bin))$")


class NeteaseService(SignedService):
    name = "netease"
    seeds = SERVICE
    service = SERVICE

    def __init__(self):
        self.legs = TokenLegs(SERVICE, "网易微博 授权", "/oauth/authorize", "/oauth/callback", self.error, pin=True)

    def error(self, key, path):
        status, text = ERRORS[key]
        return json_reply({"request": path, "error_code": status, "error": text}, status)

    def verify_credentials(self, req, world, me):
        return mb.profile(world, self.name, me)

    def upload(self, req, world, me):
        pic = next((part for part in req.multipart() if part.name == "pic" and part.filename is not None), None)
        name = mb.store_picture(world, pic)
        if name is None:
            raise mb.Refused("picture")
        return {"upload_image_url": world.media_url(self.name, name)}

    def update(self, req, world, me):
        """The status may end with the address of a picture uploaded before; that picture is attached."""
        text = req.arg("status") or ""
        match = _OWN_PICTURE.search(text)
        picture = match.group(1) if match and world.upload(match.group(1)) is not None else None
        row = mb.create_post(world, SERVICE, me["uid"], text, APP_SOURCE, picture=picture)
        return {"id": str(row["id"]), "text": row["text"], "created_at": mb.date_text(row["created_at"]),
                "source": row["source"], "favorited": False, "truncated": False, "in_reply_to_status_id": "",
                "retweet_count": 0, "comments_count": 0, "user": mb.profile(world, self.name, me)}

    routes = {
        "/account/verify_credentials.json": ("GET", verify_credentials),
        "/statuses/upload.json": ("POST", upload),
        "/statuses/update.json": ("POST", update),
    }
