"""The product's own server: the API host, the image host, the mobile host and the app-store lookup.

The API host serves several applications under fixed prefixes ("/member.php", "/api/index.php",
"/time/index.php" for Sina, "/timer/index.php" for Tencent, "/tongji/...", "/fenxi/index.php",
"/client/index.php"). A call is chosen by its prefix and its "mod" and "action" values, which may
come in the query or in the form. The user is known by the session cookie set at login.
"""

from ..core import Response, Service, html_reply, json_reply, text_reply
from . import product_accounts, product_analysis, product_library, product_timed
from .product_store import SCHEMA, Call, seed_demo

# (prefix, mod, action) -> handler; "*" stands for any prefix of the timing applications.
ROUTES = {}
for module in (product_accounts, product_timed, product_library, product_analysis):
    ROUTES.update(module.ROUTES)

TIMING_PREFIXES = {"/time/index.php": "sina", "/timer/index.php": "tencent"}


class ProductApi(Service):
    name = "product_api"

    def schema(self):
        return SCHEMA

    def seed_demo(self, world):
        seed_demo(world)

    def handle(self, req, world):
        if req.path.startswith("/data/attachment/weibo/"):
            return product_library.attachment(world, req.path[len("/data/attachment/weibo/"):])
        if req.path.startswith("/tongji/"):
            return product_analysis.tongji(Call(req, world))
        call = Call(req, world)
        key = (req.path, call.field("mod") or "", call.field("action") or "")
        if req.path in TIMING_PREFIXES:
            call.timing_type = TIMING_PREFIXES[req.path]
            key = ("*",) + key[1:]
        handler = ROUTES.get(key)
        if handler is None:
            return None
        return handler(call)

    def not_found(self, req):
        return json_reply({"error": True, "msg": "无效的请求"}, 404)

    def tick(self, world, now):
        product_timed.send_due(world, now)


class ProductImage(Service):
    """The image host: "/attachment/weibo/<path>" and its ".thumb.jpg" twin."""

    name = "product_image"

    def handle(self, req, world):
        if req.method in ("GET", "HEAD") and req.path.startswith("/attachment/weibo/"):
            return product_library.attachment(world, req.path[len("/attachment/weibo/"):])
        return None

    def not_found(self, req):
        return text_reply("404 Not Found", 404)


NEWEST_VERSION = "1.70"
RELEASE_NOTES = "1. 新增定时转发记录\n2. 图片库浏览更流畅\n3. 修复若干问题"
STORE_ID = "700000001"

HELP_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>鹤帆助手 使用帮助</title></head>
<body>
<h1>鹤帆助手 使用帮助</h1>
<h2>一键广播</h2>
<p>在发微博页面点击广播按钮，选择要同步的账号，一条微博即可同时发送到新浪、腾讯、网易和搜狐微博。</p>
<h2>定时发送</h2>
<p>点击时间按钮选择发送时间，微博会由鹤帆服务器在指定时间发出，手机无需联网。</p>
<h2>内容库与图片库</h2>
<p>内容库提供各类精选微博内容，图片库提供海量图片，收藏后可随时使用。</p>
<h2>账号管理</h2>
<p>在账号页面可添加、切换和删除微博账号，并可为账号设置自己的发送来源。</p>
</body></html>
"""


class ProductMobile(Service):
    """The mobile web host: the version text, the help page and the install manifest."""

    name = "product_mobile"

    def handle(self, req, world):
        if req.method not in ("GET", "HEAD"):
            return None
        if req.path == "/iphonewap/wer.txt":
            return text_reply(NEWEST_VERSION)
        if req.path == "/help/ios/help.html":
            return html_reply(HELP_PAGE)
        if req.path == "/iphonewap/com.hf2.hf.plist":
            return Response(200, self.manifest(world), [("Content-Type", "text/xml; charset=utf-8")])
        if req.path == "/":
            return html_reply("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>鹤帆助手</title></head>"
                              "<body><p>鹤帆助手</p></body></html>")
        return None

    def not_found(self, req):
        return text_reply("404 Not Found", 404)

    def manifest(self, world):
        package = "%s/iphonewap/hfpilot-%s.ipa" % (self.host(world), NEWEST_VERSION)
        return """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>items</key>
  <array>
    <dict>
      <key>assets</key>
      <array><dict><key>kind</key><string>software-package</string><key>url</key><string>%s</string></dict></array>
      <key>metadata</key>
      <dict>
        <key>bundle-identifier</key><string>com.hf2.hf</string>
        <key>bundle-version</key><string>%s</string>
        <key>kind</key><string>software</string>
        <key>title</key><string>鹤帆助手</string>
      </dict>
    </dict>
  </array>
</dict>
</plist>
""" % (package, NEWEST_VERSION)


class AppStore(Service):
    """The store's lookup service: the newest version of the product by its store id."""

    name = "appstore"

    def handle(self, req, world):
        if req.path != "/lookup":
            return None
        if req.arg("id") != STORE_ID:
            return json_reply({"resultCount": 0, "results": []})
        return json_reply({"resultCount": 1, "results": [{
            "trackId": int(STORE_ID),
            "trackName": "鹤帆助手",
            "version": NEWEST_VERSION,
            "releaseNotes": RELEASE_NOTES,
        }]})
