"""The three OAuth 1.0a legs as every older service served them: request token, the
authorization page, access token. Each service gives its paths, how it shows a refusal, and what
its access-token reply names the account with.
"""

from ..core import Service, json_reply, text_reply
from . import microblog as mb
from . import microblog_seed
from . import oauth1
from . import pages


class TokenLegs:
    def __init__(self, service, title, authorize_path, fallback_path, refuse, user_field="user_id", pin=False):
        self.service = service
        self.title = title
        self.authorize_path = authorize_path
        self.fallback_path = fallback_path
        self.refuse = refuse          # (reason, path) -> the service's error Response
        self.user_field = user_field
        self.pin = pin                # NetEase shows an eight-digit PIN instead of calling back

    def request_token(self, req, world):
        try:
            signed = oauth1.verify(req, world, self.service, token_kind=None)
        except oauth1.OAuthFailure as failure:
            return self.refuse(failure.reason, req.path)
        token, secret = oauth1.issue_request_token(world, self.service, signed)
        return text_reply("oauth_token=%s&oauth_token_secret=%s&oauth_callback_confirmed=true" % (token, secret))

    def access_token(self, req, world):
        try:
            signed = oauth1.verify(req, world, self.service, token_kind="request")
            token, secret, uid = oauth1.exchange(world, self.service, signed)
        except oauth1.OAuthFailure as failure:
            return self.refuse(failure.reason, req.path)
        return text_reply("oauth_token=%s&oauth_token_secret=%s&%s=%s" % (token, secret, self.user_field, uid))

    def authorize(self, req, world):
        """GET shows the login form; POST checks it and sends the browser on with the verifier."""
        token = req.arg("oauth_token", "")
        pending = oauth1.pending_request_token(world, self.service, token)
        if pending is None:
            return pages.message_page("授权失败", "<p>授权请求已失效，请重新授权</p>")
        callback = req.arg("oauth_callback") or pending["callback"]
        if req.method == "POST":
            if req.arg("action") == "deny":
                return pages.message_page("授权已取消", "<p>你已取消授权</p>")
            account = oauth1.check_login(world, self.service, req.arg("userId", ""), req.arg("passwd", ""))
            if account is not None:
                verifier = oauth1.grant(world, self.service, token, account["uid"], digits_only=self.pin)
                if self.pin or callback == "oob":
                    return pages.pin_page(verifier)
                return pages.back_to(callback, self.fallback_path,
                                     [("oauth_token", token), ("oauth_verifier", verifier)])
        carried = req.query if req.method == "GET" else req.form()
        hidden = [("oauth_token", token)] + [(key, value) for key, value in carried
                                             if key not in ("oauth_token", "userId", "passwd", "action")]
        return pages.login_page(self.title, self.authorize_path, hidden, "鹤帆助手", req.arg("userId", ""),
                                "帐号或密码错误" if req.method == "POST" else "")

    def callback_page(self):
        return pages.message_page("授权成功", "<p>授权成功</p>")

    def route(self, path, req, world, prefix):
        """The reply for one of the legs under prefix ("/oauth/" or "/cgi-bin/"), or None."""
        leg = path[len(prefix):] if path.startswith(prefix) else None
        if leg == "request_token":
            return self.request_token(req, world)
        if leg in ("authorize", "authenticate"):
            return self.authorize(req, world)
        if leg == "access_token":
            return self.access_token(req, world)
        if leg == "callback":
            return self.callback_page()
        return None


class MicroblogService(Service):
    """A microblog service's port. Every one creates the shared microblog tables (the statements are
    idempotent); the one that owns a service's API seeds that service's part of the demo world."""

    seeds = ""   # the world service whose demo data this port seeds ("" for none)

    def schema(self):
        return oauth1.SCHEMA + mb.SCHEMA

    def seed_demo(self, world):
        if self.seeds:
            microblog_seed.seed_service(world, self.seeds, "demo-" + self.seeds)


class SignedService(MicroblogService):
    """A service whose API calls are all OAuth 1.0a signed JSON calls (NetEase, Sohu).

    Subclasses set `service`, `routes` ({path: (method, function(self, req, world, me))}),
    `legs` and `error(key, path)`.
    """

    service = ""
    routes = {}

    def handle(self, req, world):
        path = "/" + req.path.lstrip("/")
        leg = self.legs.route(path, req, world, "/oauth/")
        if leg is not None:
            return leg
        route = self.routes.get(path)
        if route is None:
            return self.error("not_found", path)
        if req.method != route[0]:
            return self.error("method", path)
        try:
            signed = oauth1.verify(req, world, self.service)
        except oauth1.OAuthFailure as failure:
            return self.error(failure.reason, path)
        me = mb.account(world, self.service, signed.uid)
        if me is None:
            return self.error("token", path)
        try:
            return json_reply(route[1](self, req, world, me))
        except mb.Refused as refused:
            return self.error(refused.reason, path)
