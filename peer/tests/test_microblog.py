"""The microblog services of the stand-in, driven over HTTP as the application's clients drive them.

Requests are signed with python3-oauthlib's own client, so these tests check the services'
verification and not a copy of it. One stand-in (demo world) serves the whole module.
"""

import json
import os
import ssl
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.parse
import urllib.request

from oauthlib import oauth1

PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, PEER)

from hfpeer import seed  # noqa: E402

SETTINGS = {}
STAND_IN = None
FOLDER = None


def setUpModule():
    global STAND_IN, FOLDER
    FOLDER = tempfile.TemporaryDirectory(prefix="hfpeer-test-")
    settings_file = os.path.join(FOLDER.name, "settings.json")
    STAND_IN = subprocess.Popen(
        [sys.executable, os.path.join(PEER, "stand_in.py"), "--data", os.path.join(FOLDER.name, "world"),
         "--seed", "demo", "--settings-out", settings_file, "--exit-on-stdin-close"],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    line = STAND_IN.stdout.readline()
    if "stand-in ready" not in line:
        raise RuntimeError("the stand-in did not start: %r" % line)
    with open(settings_file, encoding="utf-8") as source:
        SETTINGS.update(json.load(source))


def tearDownModule():
    STAND_IN.stdin.close()
    STAND_IN.wait(timeout=20)
    FOLDER.cleanup()


def call(method, url, body=None, headers=None):
    """(status, body bytes, final URL) of one request; redirects are not followed."""
    class NoRedirect(urllib.request.HTTPRedirectHandler):
        def redirect_request(self, *args, **kwargs):
            return None

    context = ssl.create_default_context(cafile=SETTINGS["ca_file"])
    opener = urllib.request.build_opener(NoRedirect, urllib.request.HTTPSHandler(context=context))
    request = urllib.request.Request(url, data=body, method=method, headers=headers or {})
    try:
        with opener.open(request, timeout=20) as reply:
            return reply.status, reply.read(), reply.headers
    except urllib.error.HTTPError as error:
        return error.code, error.read(), error.headers


def account(service, user="demo"):
    uid = seed.OWNED_ACCOUNTS[user][service][0]
    return uid, seed.demo_token(service, uid, "token"), seed.demo_token(service, uid, "secret")


def signer(service, token=None, secret=None, **extra):
    key = {"sina": "sina_app_key", "tencent": "tencent_app_key", "netease": "netease_app_key",
           "sohu": "sohu_app_key"}[service]
    return oauth1.Client(SETTINGS[key], client_secret=SETTINGS[key.replace("key", "secret")],
                         resource_owner_key=token, resource_owner_secret=secret, **extra)


def signed_call(client, method, url, form=None):
    """Signs as the client is set to sign and sends; form pairs go in a urlencoded body."""
    body = urllib.parse.urlencode(form) if form is not None else None
    headers = {"Content-Type": "application/x-www-form-urlencoded"} if form is not None else {}
    url, headers, body = client.sign(url, method, body, headers)
    return call(method, url, body.encode("utf-8") if isinstance(body, str) else body, headers)


def tampered(url):
    """The same signed request with one parameter changed after signing."""
    return url.replace("count=5", "count=6")


class OAuth1Services(unittest.TestCase):
    """Each OAuth 1.0 service accepts a correctly signed request and refuses a tampered or replayed one."""

    def cases(self):
        sina_uid, sina_token, sina_secret = account("sina")
        qq_uid, qq_token, qq_secret = account("tencent")
        ne_uid, ne_token, ne_secret = account("netease")
        sh_uid, sh_token, sh_secret = account("sohu")
        return [
            ("sina", sina_token, sina_secret, SETTINGS["sina_v1_host"] + "/statuses/friends_timeline.json?count=5&page=1",
             False, lambda reply: isinstance(reply, list) and len(reply) == 5, lambda reply: "error_code" in reply),
            ("tencent", qq_token, qq_secret,
             SETTINGS["tencent_api_host"] + "/api/statuses/home_timeline?format=json&pageflag=0&pagetime=0&reqnum=5&count=5",
             True, lambda reply: reply["ret"] == 0 and len(reply["data"]["info"]) == 5, lambda reply: reply["ret"] == 3),
            ("netease", ne_token, ne_secret, SETTINGS["netease_host"] + "/account/verify_credentials.json?count=5",
             False, lambda reply: reply["id"] == ne_uid, lambda reply: "error_code" in reply),
            ("sohu", sh_token, sh_secret, SETTINGS["sohu_host"] + "/users/show.json?count=5",
             True, lambda reply: reply["id"] == sh_uid, lambda reply: "error" in reply),
        ]

    def test_signed_accepted_tampered_and_replayed_refused(self):
        for service, token, secret, url, in_query, accepted, refused in self.cases():
            with self.subTest(service=service):
                client = signer(service, token, secret)
                if in_query:
                    client.signature_type = oauth1.SIGNATURE_TYPE_QUERY
                signed_url, headers, _ = client.sign(url, "GET")
                status, body, _ = call("GET", signed_url, headers=headers)
                self.assertEqual(status, 200, body)
                self.assertTrue(accepted(json.loads(body)))

                status, body, _ = call("GET", signed_url, headers=headers)
                self.assertTrue(refused(json.loads(body)), "a replayed nonce must be refused")

                signed_url, headers, _ = signer(service, token, secret, signature_type=client.signature_type).sign(url, "GET")
                status, body, _ = call("GET", tampered(signed_url), headers=headers)
                self.assertTrue(refused(json.loads(body)), body)

                wrong = signer(service, token, "not-the-secret", signature_type=client.signature_type)
                signed_url, headers, _ = wrong.sign(url, "GET")
                status, body, _ = call("GET", signed_url, headers=headers)
                self.assertTrue(refused(json.loads(body)), body)


class SignedWrites(unittest.TestCase):
    """Writes signed the ways the clients sign them change the world."""

    def test_sina_v1_multipart_signs_its_text_fields(self):
        uid, token, secret = account("sina", "zhangwei")
        url = SETTINGS["sina_v1_host"] + "/statuses/upload.json"
        fields = [("status", "上传 a&b"), ("lat", "39.900000"), ("long", "116.400000")]
        _, headers, _ = signer("sina", token, secret).sign(
            url, "POST", urllib.parse.urlencode(fields), {"Content-Type": "application/x-www-form-urlencoded"})
        boundary = "0123456789abcdefghijKLMNOPQRSTuv"
        body = b"".join(("--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n%s\r\n"
                         % (boundary, name, value)).encode() for name, value in fields[:1])
        body += ("--%s\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"image.jpg\"\r\n"
                 "Content-Type: application/octet-stream\r\n\r\n" % boundary).encode() + b"\xff\xd8jpeg\r\n"
        body += b"".join(("--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n%s\r\n"
                          % (boundary, name, value)).encode() for name, value in fields[1:])
        body += ("--%s--\r\n" % boundary).encode()
        status, reply, _ = call("POST", url, body, {"Authorization": headers["Authorization"],
                                                    "Content-Type": "multipart/form-data; boundary=" + boundary})
        self.assertEqual(status, 200, reply)
        created = json.loads(reply)
        self.assertEqual((created["text"], created["latitude"], created["user"]["id"]), ("上传 a&b", 39.9, int(uid)))

    def test_sohu_status_is_decoded_once_more(self):
        _, token, secret = account("sohu")
        client = signer("sohu", token, secret, signature_type=oauth1.SIGNATURE_TYPE_QUERY)
        url = SETTINGS["sohu_host"] + "/statuses/update.json?" + urllib.parse.urlencode({"status": "a%20b 搜狐"})
        signed_url, _, _ = client.sign(url, "POST")
        query = urllib.parse.urlsplit(signed_url).query
        status, reply, _ = call("POST", SETTINGS["sohu_host"] + "/statuses/update.json", query.encode(),
                                {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual((status, json.loads(reply)["text"]), (200, "a b 搜狐"), reply)

    def test_tencent_form_post_and_letter_to_self(self):
        name, token, secret = account("tencent")
        client = signer("tencent", token, secret, signature_type=oauth1.SIGNATURE_TYPE_BODY)
        status, reply, _ = signed_call(client, "POST", SETTINGS["tencent_api_host"] + "/api/t/add",
                                       form=[("format", "json"), ("content", "腾讯 新微博"), ("clientip", "127.0.0.1"),
                                             ("jing", ""), ("wei", ""), ("syncflag", "0")])
        self.assertEqual((json.loads(reply)["ret"], json.loads(reply)["msg"]), (0, "ok"), reply)
        status, reply, _ = signed_call(client, "POST", SETTINGS["tencent_api_host"] + "/api/private/add",
                                       form=[("format", "json"), ("content", "你好"), ("name", name),
                                             ("clientip", "127.0.0.1")])
        self.assertEqual(json.loads(reply)["msg"], "forbidden sending to yourself")


class SinaV2(unittest.TestCase):
    def test_wrong_token_refused_and_post_shows_in_timelines(self):
        base = SETTINGS["sina_v2_host"] + "/2/"
        status, body, _ = call("GET", base + "statuses/friends_timeline.json?access_token=nonsense&count=5")
        reply = json.loads(body)
        self.assertEqual((status, reply["error_code"], reply["request"]),
                         (401, 21332, "/2/statuses/friends_timeline.json"))

        uid = seed.OWNED_ACCOUNTS["demo"]["sina"][0]
        token = seed.demo_token("sina", uid, "access")
        text = "测试 & 发布 = 一条新微博 #随手拍#"
        form = urllib.parse.urlencode({"status": text, "access_token": token}).encode()
        status, body, _ = call("POST", base + "statuses/update.json", form,
                               {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual(status, 200, body)
        created = json.loads(body)
        self.assertGreater(created["id"], 2 ** 53)
        self.assertEqual(created["user"]["id"], int(uid))

        for path in ("statuses/friends_timeline.json", "statuses/user_timeline.json"):
            status, body, _ = call("GET", base + path + "?access_token=%s&count=5" % token)
            self.assertEqual(json.loads(body)["statuses"][0]["id"], created["id"], path)
        friend = seed.OWNED_ACCOUNTS["zhangwei"]["sina"][0]
        status, body, _ = call("GET", base + "statuses/friends_timeline.json?access_token=%s&count=5"
                               % seed.demo_token("sina", friend, "access"))
        self.assertEqual(json.loads(body)["statuses"][0]["text"], text)

        status, body, _ = call("POST", base + "statuses/update.json", form,
                               {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual(json.loads(body)["error_code"], 20019)

    def test_upload_with_oauth2_header_serves_the_picture(self):
        uid = seed.OWNED_ACCOUNTS["zhangwei"]["sina"][0]
        boundary = "XyZboundary0123456789abcdefghij"
        picture = b"\xff\xd8\xff\xe0" + b"\x00" * 200
        body = ("--%s\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\n带图微博\r\n" % boundary).encode() + \
            ("--%s\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"image.jpg\"\r\n"
             "Content-Type: application/octet-stream\r\n\r\n" % boundary).encode() + picture + \
            ("\r\n--%s--\r\n" % boundary).encode()
        status, reply, _ = call("POST", SETTINGS["sina_v2_host"] + "/2/statuses/upload.json", body,
                                {"Content-Type": "multipart/form-data; boundary=" + boundary,
                                 "Authorization": "OAuth2 " + seed.demo_token("sina", uid, "access")})
        self.assertEqual(status, 200, reply)
        status, data, _ = call("GET", json.loads(reply)["original_pic"])
        self.assertEqual((status, data), (200, picture))


class Authorization(unittest.TestCase):
    def test_sina_v1_three_legs(self):
        client = signer("sina")
        status, body, _ = signed_call(client, "POST", SETTINGS["sina_v1_host"] + "/oauth/request_token", form={})
        self.assertEqual(status, 200, body)
        request = dict(urllib.parse.parse_qsl(body.decode()))
        _, login, password = seed.OWNED_ACCOUNTS["demo"]["sina"][:3]
        page = SETTINGS["sina_v1_host"] + "/oauth/authorize"
        status, body, _ = call("GET", page + "?oauth_token=%s&display=mobile&oauth_callback=app" % request["oauth_token"])
        self.assertIn(b'name="passwd"', body)
        form = urllib.parse.urlencode({"oauth_token": request["oauth_token"], "oauth_callback": "app",
                                       "userId": login, "passwd": password}).encode()
        status, _, headers = call("POST", page, form, {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual(status, 302)
        verifier = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(headers["Location"]).query))["oauth_verifier"]

        client = signer("sina", request["oauth_token"], request["oauth_token_secret"], verifier=verifier)
        status, body, _ = signed_call(client, "POST", SETTINGS["sina_v1_host"] + "/oauth/access_token", form={})
        granted = dict(urllib.parse.parse_qsl(body.decode()))
        self.assertEqual(granted["user_id"], seed.OWNED_ACCOUNTS["demo"]["sina"][0])

        status, body, _ = signed_call(signer("sina", granted["oauth_token"], granted["oauth_token_secret"]), "GET",
                                      SETTINGS["sina_v1_host"] + "//statuses/friends.json?user_id=%s&cursor=0&count=3"
                                      % granted["user_id"])
        self.assertEqual(status, 200, body)
        self.assertEqual(len(json.loads(body)["users"]), 3, body)

    def test_sina_oauth2_code_exchange(self):
        host, redirect_uri = SETTINGS["sina_v2_host"], "http://127.0.0.1:9/"
        uid, login, password = seed.OWNED_ACCOUNTS["zhangwei"]["sina"][:3]
        page = host + "/oauth2/authorize"
        form = {"client_id": SETTINGS["sina_app_key"], "redirect_uri": redirect_uri, "response_type": "code"}
        status, _, headers = call("POST", page, urllib.parse.urlencode(dict(form, action="deny")).encode(),
                                  {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertTrue(headers["Location"].endswith("&error_code=21330"))
        status, _, headers = call("POST", page, urllib.parse.urlencode(dict(form, userId=login, passwd=password)).encode(),
                                  {"Content-Type": "application/x-www-form-urlencoded"})
        callback_query = urllib.parse.urlsplit(headers["Location"]).query
        self.assertTrue(callback_query.startswith("code="))

        exchange = host + "/oauth2/access_token?client_id=%s&client_secret=%s&grant_type=authorization_code" \
            "&redirect_uri=%s&%s" % (SETTINGS["sina_app_key"], SETTINGS["sina_app_secret"], redirect_uri, callback_query)
        status, body, _ = call("POST", exchange, b"")
        granted = json.loads(body)
        self.assertEqual(granted["uid"], uid)
        status, body, _ = call("GET", host + "/2/users/show.json?uid=%s&access_token=%s" % (uid, granted["access_token"]))
        self.assertEqual(json.loads(body)["id"], int(uid))
        status, body, _ = call("POST", exchange, b"")
        self.assertEqual(json.loads(body)["error_code"], 21325, "a code is good for one exchange")

    def test_netease_pin_page(self):
        status, body, _ = signed_call(signer("netease"), "POST", SETTINGS["netease_host"] + "/oauth/request_token", form={})
        token = dict(urllib.parse.parse_qsl(body.decode()))["oauth_token"]
        _, login, password = seed.OWNED_ACCOUNTS["demo"]["netease"][:3]
        form = urllib.parse.urlencode({"oauth_token": token, "userId": login, "passwd": password}).encode()
        status, body, _ = call("POST", SETTINGS["netease_host"] + "/oauth/authorize", form,
                               {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertRegex(body.decode(), r"<h1>\d{8}</h1>")


class MapLookup(unittest.TestCase):
    def test_reverse_lookup(self):
        status, body, _ = call("GET", SETTINGS["map_host"] + "/rgeoc/?&lnglat=116.400000,39.900000&reqsrc=wb")
        reply = json.loads(body)
        self.assertEqual(reply["info"]["error"], 0)
        self.assertTrue(reply["detail"]["poilist"][0]["name"])
        self.assertIn("北京", reply["detail"]["results"][0]["name"])
        status, body, _ = call("GET", SETTINGS["map_host"] + "/rgeoc/?&lnglat=nowhere&reqsrc=wb")
        self.assertNotEqual(json.loads(body)["info"]["error"], 0)


if __name__ == "__main__":
    unittest.main()
