"""HTTP/1.1 plumbing: one threaded server per service, the control API, scripted replies and the log."""

import base64
import http.server
import json
import re
import socket
import socketserver
import ssl
import sys
import threading
import time
import traceback

from .core import Request, Response, json_reply
from .services import oauth1

MAX_BODY_BYTES = 16 * 1024 * 1024
MAX_LOG_ENTRIES = 5000


class BodyTooLarge(Exception):
    pass


class Control:
    """State shared by every port: the request log, the scripted replies and the ports themselves."""

    def __init__(self, world, services):
        self.world = world
        self.services = services
        self.ports = None  # the Ports, once they listen
        self._lock = threading.Lock()
        self._log = []
        self._rules = []
        self._tick_lock = threading.Lock()
        # Held requests wait for the release count to pass the one they saw when they were taken; those that a
        # reset let go are not served, so they cannot change the next test's world.
        self._released = threading.Condition(self._lock)
        self._releases = 0
        self._resets = 0

    # -- log -------------------------------------------------------------------------------

    def record(self, service, port, req):
        """Logs the request; the entry is returned so that the reply's bytes can be counted into it."""
        entry = {
            "service": service,
            "port": port,
            "method": req.method,
            "raw_path": req.raw_path,
            "path": req.path,
            "query": req.query_raw,
            "headers": [[key, value] for key, value in req.headers],
            "body_base64": base64.b64encode(req.body).decode("ascii"),
            "time": self.world.now(),
            "sent": 0,
        }
        with self._lock:
            self._log.append(entry)
            del self._log[:-MAX_LOG_ENTRIES]
        return entry

    def count_sent(self, entry, count):
        with self._lock:
            entry["sent"] += count

    def log(self, service=None):
        with self._lock:
            return [dict(entry) for entry in self._log if service in (None, entry["service"])]

    def clear_log(self):
        with self._lock:
            self._log.clear()

    # -- scripted replies -----------------------------------------------------------------

    def add_rule(self, rule, default_service):
        """A rule: {service, method, path, args, count, status, headers, body|body_base64, delay, hold, drop, cut,
        copies, unsized, trickle}."""
        if not isinstance(rule, dict) or not isinstance(rule.get("path", ""), str):
            raise ValueError("a rule is a JSON object")
        args = rule.get("args", {})
        if not isinstance(args, dict) or not all(isinstance(value, str) for value in args.values()):
            raise ValueError("a rule's args are names with text values")
        rule = dict(rule)
        rule.setdefault("service", default_service)
        rule["count"] = int(rule.get("count", 1))
        rule["delay"] = float(rule.get("delay", 0))
        if "cut" in rule:
            rule["cut"] = max(0, int(rule["cut"]))
        rule["copies"] = max(1, int(rule.get("copies", 1)))
        rule["trickle"] = float(rule.get("trickle", 0))
        if "status" in rule:
            rule["status"] = int(rule["status"])
        with self._lock:
            self._rules.append(rule)

    def take_rule(self, service, req):
        """The first rule that matches, with one use taken off it."""
        with self._lock:
            for rule in self._rules:
                if rule["service"] != service:
                    continue
                if rule.get("method") and rule["method"].upper() != req.method:
                    continue
                if rule.get("path") and rule["path"] != req.path:
                    continue
                if any(req.arg(name) != value for name, value in rule.get("args", {}).items()):
                    continue
                rule["count"] -= 1
                if rule["count"] <= 0:
                    self._rules.remove(rule)
                if rule.get("hold"):
                    rule = dict(rule, releases=self._releases, resets=self._resets)
                return rule
            return None

    def wait_for_release(self, rule):
        """Waits until the held request may go on: true when released, false when a reset ended it."""
        with self._released:
            self._released.wait_for(lambda: self._releases > rule["releases"])
            return self._resets == rule["resets"]

    def release(self, by_reset=False):
        """Every held request goes on."""
        with self._released:
            self._releases += 1
            self._resets += by_reset
            self._released.notify_all()

    def clear_rules(self):
        with self._lock:
            self._rules.clear()

    def tick(self):
        """Runs every service's timed work once, at the world's time."""
        with self._tick_lock:
            for service in self.services:
                try:
                    service.tick(self.world, self.world.now())
                except Exception:
                    traceback.print_exc(file=sys.stderr)

    # -- the control API ------------------------------------------------------------------

    def reset(self, spared_connection=None):
        """The world as seeded now, no rules, an empty log, every port open, no connection of an earlier test."""
        with self._tick_lock:
            self.clear_rules()
            self.release(by_reset=True)
            self.ports.reopen()
            self.ports.drop_connections(spared_connection)
            self.world.reset()
            self.clear_log()

    def answer(self, service, req, connection=None):
        try:
            if req.method == "POST" and req.path == "/__reset":
                self.reset(connection)
                return json_reply({"ok": True})
            if req.method == "POST" and req.path == "/__close":
                name = json.loads(req.body or b"{}").get("service")
                if not self.ports.close(name, connection):
                    return json_reply({"ok": False, "error": "no such service"}, 404)
                return json_reply({"ok": True})
            if req.method == "POST" and req.path == "/__script":
                payload = json.loads(req.body or b"{}")
                for rule in payload if isinstance(payload, list) else [payload]:
                    self.add_rule(rule, service)
                return json_reply({"ok": True})
            if req.method == "POST" and req.path == "/__release":
                self.release()
                return json_reply({"ok": True})
            if req.method == "GET" and req.path == "/__log":
                return json_reply(self.log(req.arg("service")))
            if req.method == "POST" and req.path == "/__log/clear":
                self.clear_log()
                return json_reply({"ok": True})
            if req.method == "POST" and req.path == "/__clock":
                payload = json.loads(req.body or b"{}")
                if "advance" in payload:
                    self.world.set_now(self.world.now() + int(payload["advance"]))
                else:
                    self.world.set_now(payload.get("now"))
                return json_reply({"ok": True, "now": self.world.now()})
            if req.method == "GET" and req.path == "/__clock":
                return json_reply({"now": self.world.now()})
            if req.method == "POST" and req.path == "/__tick":
                self.tick()
                return json_reply({"ok": True, "now": self.world.now()})
            if req.method == "POST" and req.path == "/__oauth/check":
                payload = json.loads(req.body or b"{}")
                valid, base = oauth1.check_signature(
                    payload["method"], payload["url"], [tuple(pair) for pair in payload.get("headers", [])],
                    base64.b64decode(payload.get("body_base64", "")), payload.get("consumer_secret", ""),
                    payload.get("token_secret", ""))
                return json_reply({"ok": True, "valid": valid, "base_string": base})
        except (ValueError, TypeError, AttributeError, KeyError) as error:
            return json_reply({"ok": False, "error": str(error)}, 400)
        return json_reply({"ok": False, "error": "no such control call"}, 404)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "HFPilotStandIn/1.0"
    timeout = 120

    def log_message(self, *args):
        """Requests are kept in the control log instead of being printed."""

    def _dispatch(self):
        server = self.server
        try:
            body = self._read_body()
        except BodyTooLarge:
            self.close_connection = True
            self._send(Response(413, b"request too large"))
            return
        except ValueError:
            self.close_connection = True
            self._send(json_reply({"error": "malformed request body"}, 400))
            return
        except OSError:
            self.close_connection = True
            return
        # The request target as sent: http.server folds a leading "//" into "/", but a signed path keeps both.
        target = self.requestline.split(" ")[1] if self.requestline.count(" ") >= 2 else self.path
        req = Request(self.command, target, self.headers.items(), body,
                      client_port=self.client_address[1], service=server.service.name)
        if req.path.startswith("/__"):
            self._send(server.control.answer(server.service.name, req, self.connection))
            return
        # The rule is taken before the request shows in the log: a release sent once the log shows a held request
        # reaches it.
        rule = server.control.take_rule(server.service.name, req)
        entry = server.control.record(server.service.name, server.server_address[1], req)
        if rule and rule["delay"] > 0:
            time.sleep(rule["delay"])
        if rule and rule.get("hold") and not server.control.wait_for_release(rule):
            self._drop()
            return
        if rule and rule.get("drop"):
            self._drop()
            return
        if rule and "status" in rule:
            reply = self._canned(rule)
        else:
            reply = self._serve(req)
        if rule and "cut" in rule:
            self._send_cut(reply, rule["cut"])
            return
        if rule and (rule["copies"] > 1 or rule["trickle"] > 0 or rule.get("unsized")):
            self._send_streamed(reply, rule, entry)
            return
        self._send(reply)
        server.control.count_sent(entry, 0 if self.command == "HEAD" else len(reply.body))

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = do_OPTIONS = do_PATCH = _dispatch

    def _serve(self, req):
        service, world = self.server.service, self.server.control.world
        if req.method in ("GET", "HEAD") and req.path.startswith("/media/"):
            # Tencent clients ask for a size by appending "/50", "/160", ...: every size is the stored picture.
            stored = world.upload(re.sub(r"/\d+$", "", req.path[len("/media/"):]))
            if stored is None:
                return service.not_found(req)
            return Response(200, stored[0], [("Content-Type", stored[1])])
        try:
            reply = service.handle(req, world)
        except Exception:
            traceback.print_exc(file=sys.stderr)
            return json_reply({"error": "internal error of the stand-in"}, 500)
        return reply if reply is not None else service.not_found(req)

    @staticmethod
    def _canned(rule):
        if "body_base64" in rule:
            body = base64.b64decode(rule["body_base64"])
        else:
            body = rule.get("body", "")
        headers = [tuple(pair) for pair in rule.get("headers", [])]
        return Response(rule["status"], body, headers)

    def _read_body(self):
        if "chunked" in (self.headers.get("Transfer-Encoding") or "").lower():
            return self._read_chunked()
        length = int(self.headers.get("Content-Length") or 0)
        if length < 0:
            raise ValueError("negative length")
        if length > MAX_BODY_BYTES:
            raise BodyTooLarge()
        return self.rfile.read(length) if length else b""

    def _read_chunked(self):
        body = bytearray()
        while True:
            line = self.rfile.readline(1024)
            size = int(line.split(b";")[0].strip() or b"0", 16)
            if size < 0:
                raise ValueError("negative chunk size")
            if size == 0:
                while self.rfile.readline(1024) not in (b"\r\n", b"\n", b""):
                    pass
                return bytes(body)
            if len(body) + size > MAX_BODY_BYTES:
                raise BodyTooLarge()
            body += self.rfile.read(size)
            self.rfile.readline(8)

    def _head(self, reply, length):
        """The reply's head; a length of None sends no Content-Length."""
        lines = ["HTTP/1.1 %d %s" % (reply.status, reply.reason())]
        names = {key.lower() for key, _ in reply.headers}
        for key, value in reply.headers:
            lines.append("%s: %s" % (key, value))
        if "content-length" not in names and length is not None:
            lines.append("Content-Length: %d" % length)
        if "date" not in names:
            lines.append("Date: %s" % self.date_time_string())
        if self.close_connection:
            lines.append("Connection: close")
        return ("\r\n".join(lines) + "\r\n\r\n").encode("utf-8")

    def _send(self, reply):
        body = b"" if self.command == "HEAD" else reply.body
        self.wfile.write(self._head(reply, len(reply.body)) + body)
        self.wfile.flush()

    def _send_cut(self, reply, keep):
        """Sends the reply's head and the first `keep` bytes of its body, then closes the connection."""
        self.close_connection = True
        self.wfile.write(self._head(reply, len(reply.body)) + reply.body[:keep])
        self.wfile.flush()
        self._drop()

    def _send_streamed(self, reply, rule, entry):
        """Sends the body `copies` times over, one byte each `trickle` seconds when it trickles; `unsized`: with no
        Content-Length, the body ending with the connection. Stops when the client goes away."""
        copies, trickle = rule["copies"], rule["trickle"]
        if rule.get("unsized"):
            self.close_connection = True
        try:
            self.wfile.write(self._head(reply, None if rule.get("unsized") else len(reply.body) * copies))
            self.wfile.flush()
            if self.command == "HEAD":
                return
            step = 1 if trickle > 0 else max(1, len(reply.body))
            pieces = (reply.body[start:start + step] for _ in range(copies)
                      for start in range(0, len(reply.body), step))
            for index, piece in enumerate(pieces):
                if trickle > 0 and index:
                    time.sleep(trickle)
                self.wfile.write(piece)
                self.wfile.flush()
                self.server.control.count_sent(entry, len(piece))
        except OSError:
            pass
        if self.close_connection:
            self._drop()

    def _drop(self):
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


class ServiceServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    allow_reuse_port = True  # a closed port is held by a socket that does not listen (see Ports.close)
    block_on_close = False

    def __init__(self, port, service, control, ssl_context=None):
        self.service = service
        self.control = control
        self.ssl_context = ssl_context
        self._connections = set()
        self._connections_lock = threading.Lock()
        super().__init__(("127.0.0.1", port), Handler)

    def get_request(self):
        sock, address = super().get_request()
        if self.ssl_context is not None:
            sock = self.ssl_context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        with self._connections_lock:
            self._connections.add(sock)
        return sock, address

    def shutdown_request(self, request):
        with self._connections_lock:
            self._connections.discard(request)
        super().shutdown_request(request)

    def drop_connections(self, spared=None):
        """Ends every open connection but `spared`; their handlers see the peer gone."""
        with self._connections_lock:
            connections = [sock for sock in self._connections if sock is not spared]
        for sock in connections:
            try:
                socket.socket.shutdown(sock, socket.SHUT_RDWR)  # below TLS: the handler's thread owns that
            except OSError:
                pass

    def handle_error(self, request, client_address):
        """A client that goes away mid-request is not an error worth printing."""
        kind = sys.exc_info()[0]
        if kind is not None and issubclass(kind, (ConnectionError, ssl.SSLError, socket.timeout)):
            return
        super().handle_error(request, client_address)

    @property
    def port(self):
        return self.server_address[1]

    def start(self):
        thread = threading.Thread(target=self.serve_forever, kwargs={"poll_interval": 0.2},
                                  name="serve-" + self.service.name, daemon=True)
        thread.start()
        return thread


class Ports:
    """One listening server per service. A closed port refuses connections until reopened: a socket bound to it
    without listening keeps it, so the same port comes back."""

    def __init__(self, make_server, services):
        self._make_server = make_server  # (service, port=its first port) -> ServiceServer
        self._lock = threading.Lock()
        self._servers = {service.name: make_server(service) for service in services}
        self._held = {}  # service name -> the socket holding its closed port

    def servers(self):
        with self._lock:
            return list(self._servers.values())

    def start(self):
        for server in self.servers():
            server.start()

    def close(self, name, spared=None):
        with self._lock:
            server = self._servers.get(name)
            if server is None:
                return False
            if name in self._held:
                return True
            holder = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
            holder.bind(("127.0.0.1", server.port))
            self._held[name] = holder
        server.shutdown()
        server.server_close()
        server.drop_connections(spared)
        return True

    def reopen(self):
        with self._lock:
            held, self._held = self._held, {}
            for name, holder in held.items():
                closed = self._servers[name]
                server = self._make_server(closed.service, closed.port)
                holder.close()
                self._servers[name] = server
                server.start()

    def drop_connections(self, spared=None):
        for server in self.servers():
            server.drop_connections(spared)

    def stop(self):
        with self._lock:
            held, self._held = self._held, {}
        for holder in held.values():
            holder.close()
        servers = self.servers()
        # Each server notices a shutdown only at its next poll: all of them wait at once.
        stoppers = [threading.Thread(target=server.shutdown) for server in servers]
        for stopper in stoppers:
            stopper.start()
        for stopper in stoppers:
            stopper.join()
        for server in servers:
            server.server_close()
