"""Malformed requests get the service's own error reply: never a 500, a traceback or a hang.

Requests are signed as the clients sign them, so the garbage reaches the operations behind the
signature check. One stand-in (demo world) serves the whole module.
"""

import json
import socket
import unittest
import urllib.parse

from oauthlib import oauth1

import test_microblog as peer
from test_microblog import SETTINGS, account, call, signed_call, signer

setUpModule = peer.setUpModule
tearDownModule = peer.tearDownModule

HUGE = "99999999999999999999999"  # beyond 64 bits


def raw_exchange(host, head, body=b""):
    """The status line of the reply to bytes sent as they are, or "" when the connection closed unanswered."""
    address, port = urllib.parse.urlsplit(host).hostname, urllib.parse.urlsplit(host).port
    with socket.create_connection((address, port), timeout=20) as connection:
        connection.sendall(head.encode("latin-1") + b"\r\n\r\n" + body)
        reply = b""
        while b"\r\n" not in reply:
            chunk = connection.recv(4096)
            if not chunk:
                break
            reply += chunk
    return reply.split(b"\r\n")[0].decode("latin-1")


def signed(service, method, url, form=None):
    """Signed as the service's client signs (Tencent in the query), for the demo account."""
    _, token, secret = account(service)
    client = signer(service, token, secret)
    if service == "tencent":
        client.signature_type = oauth1.SIGNATURE_TYPE_QUERY
    return signed_call(client, method, url, form)


class SignedGarbage(unittest.TestCase):
    """Ids and numbers beyond 64 bits, bad UTF-8 and malformed multipart bodies behind a valid signature."""

    def test_service_errors_not_failures_of_the_stand_in(self):
        sina, qq = SETTINGS["sina_v1_host"], SETTINGS["tencent_api_host"]
        cases = [
            ("sina", "GET", sina + "/statuses/show/%s.json" % HUGE, None, "error_code"),
            ("sina", "GET", sina + "/statuses/user_timeline.json?since_id=%s&max_id=-%s" % (HUGE, HUGE), None, None),
            ("sina", "GET", sina + "/statuses/comments.json?id=" + HUGE, None, "error_code"),
            ("sina", "POST", sina + "/statuses/destroy/%s.json" % HUGE, {}, "error_code"),
            ("sina", "POST", sina + "/statuses/repost.json", {"id": HUGE, "status": "x"}, "error_code"),
            ("sina", "POST", sina + "/statuses/comment.json", {"id": HUGE, "comment": "x"}, "error_code"),
            ("sina", "GET", sina + "/statuses/friends_timeline.json?count=%s&page=-%s" % (HUGE, HUGE), None, None),
            ("sina", "GET", sina + "/statuses/friends.json?cursor=" + HUGE, None, None),
            ("tencent", "GET", qq + "/api/t/show?format=json&id=" + HUGE, None, "ret"),
            ("tencent", "POST", qq + "/api/t/del", {"format": "json", "id": HUGE}, "ret"),
            ("tencent", "POST", qq + "/api/private/del", {"format": "json", "id": HUGE}, "ret"),
            ("tencent", "POST", qq + "/api/fav/addt", {"format": "json", "id": HUGE}, "ret"),
            ("tencent", "GET", qq + "/api/t/re_list?format=json&flag=0&rootid=%s&pageflag=1&pagetime=%s&reqnum=5&twitterid=%s"
             % (HUGE, HUGE, HUGE), None, "ret"),
            ("tencent", "GET", qq + "/api/statuses/home_timeline?format=json&pageflag=1&pagetime=%s&reqnum=%s&lastid=%s"
             % (HUGE, HUGE, HUGE), None, None),
            ("tencent", "GET", qq + "/api/friends/user_fanslist?format=json&name=x&startindex=%s&reqnum=5" % HUGE, None, "ret"),
        ]
        for service, method, url, form, error_key in cases:
            with self.subTest(url=url, form=form):
                status, body, _ = signed(service, method, url, form)
                self.assertLess(status, 500, body[:200])
                reply = json.loads(body)
                if error_key == "ret":
                    self.assertNotEqual(reply["ret"], 0, body[:200])
                elif error_key:
                    self.assertIn(error_key, reply, body[:200])

    def test_bad_utf8_and_broken_multipart_are_refused_or_read_as_sent(self):
        uid, token, secret = account("sina")
        url = SETTINGS["sina_v1_host"] + "/statuses/update.json"
        broken = [
            b"--xx\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\n\xff\xfe\xfd",  # never closed
            b"--xx\r\nContent-Disposition: form-data\r\n\r\nno name\r\n--xx--\r\n",
            b"\x00\x01\x02 not multipart at all",
            b"",
        ]
        for body in broken:
            with self.subTest(body=body):
                client = signer("sina", token, secret)
                signed_url, headers, _ = client.sign(url, "POST")
                headers["Content-Type"] = "multipart/form-data; boundary=xx"
                status, reply, _ = call("POST", signed_url, body, headers)
                self.assertLess(status, 500, reply)
                self.assertIn("error_code", json.loads(reply))
        client = signer("sina", token, secret)
        signed_url, headers, body = client.sign(url, "POST", "status=%FF%FE", {"Content-Type": "application/x-www-form-urlencoded"})
        status, reply, _ = call("POST", signed_url, body.encode("ascii"), headers)
        self.assertLess(status, 500, reply)


MICROBLOG_FIELDS = ("cid comment content count cursor display feature flag httext id ids in_reply_to_status_id "
                    "is_comment jing keyword lastid lat latitude long longitude max_id mid name page pageflag "
                    "pageinfo pagesize pagetime pos q reid rootid screen_name since_id startindex status trend_name "
                    "type uid url_short user_id wei").split()
GARBAGE = [HUGE, "-" + HUGE, "1e999", "nan", "-1", "", "%00", "\xff\xfe", "x" * 1000, "../..", "9007199254740993"]


class MicroblogSweep(unittest.TestCase):
    """Every operation of the Sina (both versions) and Tencent services, signed, with every parameter garbage."""

    def test_every_operation_answers_with_the_services_reply(self):
        from hfpeer.services import sina_v1, sina_v2, tencent
        uid, _, _ = account("sina")
        v2_token = peer.seed.demo_token("sina", uid, "access")
        services = [("sina", SETTINGS["sina_v1_host"], sina_v1.ROUTES),
                    ("tencent", SETTINGS["tencent_api_host"] + "/api", tencent.ROUTES),
                    ("sina_v2", SETTINGS["sina_v2_host"] + "/2", sina_v2.ROUTES)]
        for service, base, routes in services:
            for path, (method, _) in sorted(routes.items()):
                for garbage in GARBAGE:
                    form = [(name, garbage) for name in MICROBLOG_FIELDS] + [("format", "json")]
                    with self.subTest(service=service, path=path, garbage=garbage[:20]):
                        if service == "sina_v2":
                            form.append(("access_token", v2_token))
                            body = urllib.parse.urlencode(form, encoding="latin-1")
                            url = base + path + ("?" + body if method == "GET" else "")
                            status, reply, _ = call(method, url, None if method == "GET" else body.encode("ascii"),
                                                    {"Content-Type": "application/x-www-form-urlencoded"})
                        else:
                            query = "?" + urllib.parse.urlencode(form, encoding="latin-1") if method == "GET" else ""
                            status, reply, _ = signed(service, method, base + path + query,
                                                      None if method == "GET" else dict(form))
                        self.assertLess(status, 500, reply[:200])


class AuthorizationGarbage(unittest.TestCase):
    """The authorization pages and token legs of every service, with garbage in every field they read."""

    FIELDS = ("oauth_token oauth_verifier oauth_callback userId passwd action cancel client_id redirect_uri "
              "response_type code grant_type client_secret state display").split()
    LEGS = [("sina_v1_host", "/oauth/"), ("tencent_token_host", "/cgi-bin/"), ("netease_host", "/oauth/"),
            ("sohu_host", "/oauth/"), ("sina_v2_host", "/oauth2/")]

    def test_every_page_and_leg_answers_without_failing(self):
        for host, prefix in self.LEGS:
            for leg in ("request_token", "authorize", "authenticate", "access_token", "callback"):
                for method in ("GET", "POST"):
                    for garbage in GARBAGE:
                        form = urllib.parse.urlencode([(name, garbage) for name in self.FIELDS], encoding="latin-1")
                        url = SETTINGS[host] + prefix + leg + ("?" + form if method == "GET" else "")
                        with self.subTest(host=host, leg=leg, method=method, garbage=garbage[:20]):
                            status, body, _ = call(method, url, None if method == "GET" else form.encode("ascii"),
                                                   {"Content-Type": "application/x-www-form-urlencoded"})
                            self.assertLess(status, 500, body[:200])


class ProductGarbage(unittest.TestCase):
    """Every call of the product server, logged in, with every field it reads set to the same garbage."""

    FIELDS = ("access account app appid appkey appname appsecret appuid bid bindurl code content contentid date do "
              "email expires expires_in hour id ids istimer keyword minute oauth_token oauth_token_secret openuid "
              "page password pid platform pwdconfirm record relay_nickname relay_username relay_wid secret sina tid "
              "token tokensecret type uid uploadpic username").split()
    GARBAGE = GARBAGE + ["2013-02-30", "24"]

    def test_every_call_answers_with_the_servers_reply(self):
        from hfpeer.services import product
        host = SETTINGS["product_api_host"]
        login = urllib.parse.urlencode({"username": "demo", "password": "demo123"}).encode()
        status, body, headers = call("POST", host + "/member.php?mod=login&action=dologin", login,
                                     {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual(json.loads(body)["error"], False, body)
        cookie = headers["Set-Cookie"].split(";")[0]
        for (path, mod, action) in sorted(product.ROUTES):
            target = host + ("/time/index.php" if path == "*" else path) + "?mod=%s&action=%s" % (mod, action)
            for garbage in self.GARBAGE:
                form = urllib.parse.urlencode([(name, garbage) for name in self.FIELDS], encoding="latin-1")
                with self.subTest(path=path, mod=mod, action=action, garbage=garbage[:20]):
                    status, body, _ = call("POST", target, form.encode("ascii"),
                                           {"Content-Type": "application/x-www-form-urlencoded", "Cookie": cookie})
                    self.assertLess(status, 500, body[:200])


class UnsignedGarbage(unittest.TestCase):
    """Broken OAuth headers and broken HTTP framing."""

    def test_malformed_oauth_headers_are_refused_by_the_service(self):
        cases = [
            'OAuth oauth_consumer_key="a", oauth_nonce, =, "',
            'OAuth oauth_signature="%zz", oauth_consumer_key="%ff"',
            'OAuth ' + "x" * 60000,
            'OAuth oauth_timestamp="%s", oauth_signature_method="HMAC-SHA1", oauth_signature="x"' % HUGE,
            'OAuth \xff\xfe',
        ]
        for host, error_key in (("sina_v1_host", "error_code"), ("netease_host", "error_code"), ("sohu_host", "error")):
            for header in cases:
                with self.subTest(host=host, header=header[:60]):
                    status, reply, _ = call("GET", SETTINGS[host] + "/statuses/friends_timeline.json",
                                            headers={"Authorization": header})
                    self.assertLess(status, 500, reply)
                    self.assertIn(error_key, json.loads(reply))
        status, reply, _ = call("GET", SETTINGS["tencent_api_host"] + "/api/statuses/home_timeline?format=json",
                                headers={"Authorization": cases[0]})
        self.assertNotEqual(json.loads(reply)["ret"], 0)

    def test_broken_framing_gets_a_client_error(self):
        host = SETTINGS["netease_host"]
        for head, body in [
            ("POST /statuses/update.json HTTP/1.1\r\nHost: x\r\nContent-Length: abc", b""),
            ("POST /statuses/update.json HTTP/1.1\r\nHost: x\r\nContent-Length: -5", b""),
            ("POST /statuses/update.json HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked", b"zz\r\nxx\r\n0\r\n\r\n"),
            ("POST /statuses/update.json HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked", b"-1\r\nxx\r\n0\r\n\r\n"),
            ("POST /statuses/update.json HTTP/1.1\r\nHost: x\r\nContent-Length: %d" % (64 * 1024 * 1024), b""),
        ]:
            with self.subTest(head=head):
                status_line = raw_exchange(host, head, body)
                self.assertRegex(status_line, r"^HTTP/1\.1 4\d\d ")


if __name__ == "__main__":
    unittest.main()
