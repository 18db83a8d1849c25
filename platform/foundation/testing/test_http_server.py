#!/usr/bin/python3
"""A scripted loopback HTTP(S) server for tests.

Started as a subprocess: `test_http_server.py [--cert FILE --key FILE]`. It listens on a free port of
127.0.0.1 and prints {"port": N} as its first line. It is driven by JSON commands on stdin, one per line,
each answered by one JSON line on stdout, and it exits when stdin closes (so it never outlives its test).

Commands:
  {"cmd": "reply", "path": "/a", "status": 200, "headers": [["Name", "value"], ...], "body": "...",
   "stall": 0.0, "drop": false, "gzip": false, "repeat": false, "copies": 1, "unsized": false,
   "trickle": 0.0, "pause_after": 0, "pause": 0.0}
      Queues a reply for requests whose path (without the query) is "path"; "*" matches every path.
      Queued replies are used once each, in order ("repeat" keeps the last one). "stall" waits that many
      seconds before answering, "drop" closes the connection without an answer, "gzip" compresses the body.
      "copies" sends the body that many times over, "unsized" sends no Content-Length (the body ends with the
      connection), "trickle" sends the body one byte at a time, that many seconds apart, "pause" sends the head
      and the first "pause_after" bytes of the body, waits that many seconds, then sends the rest. "read_rate" reads the
      request's body at that many bytes a second; "read_stop" stops reading it after that many bytes and never
      answers. "rhythm" ([[bytes, seconds], ...]) sends the body in pieces of those sizes, each followed by that
      pause, the steps taken over and over until the body is out; "read_rhythm" reads the request's body so.
      Unscripted requests get 200 with the body "ok".
  {"cmd": "log"}    -> {"requests": [...]}: every request so far, in order of arrival, with method, target,
                       path, headers (as received, in order), body, raw (the whole request as
                       received), connection (a number per connection), form (URL-encoded bodies),
                       parts (multipart bodies: headers, name, filename, content_type, body), sent (the
                       reply's body bytes written so far) and closed (the connection it came on has ended, by
                       either side; a client that leaves is seen at the next write to it).
  {"cmd": "reset"}  -> forgets scripted replies and the log.
  {"cmd": "receive_buffer", "bytes": N} -> connections accepted from now on have a receive buffer of N bytes, so
                       that a request's body waits in the client's send buffer as it would on a slow link.
  {"cmd": "link", "bytes_per_second": N} -> the reply bodies of every connection share one link of that rate from
                       now on, each piece waiting its turn on it; 0: none.
Every text in commands and answers (paths, headers, bodies, form fields) stands for bytes: each character is
the byte of the same number (ISO-8859-1), so binary bodies and UTF-8 texts travel unchanged.
"""
import gzip
import json
import socket
import ssl
import sys
import threading
import time
import urllib.parse

lock = threading.Lock()
link_lock = threading.Lock()
link = {"rate": 0.0, "free_at": 0.0}  # when the shared link is free for the next piece
listener = None
scripts = {}
log = []
connections = 0


def text(data):
    """Bytes as a JSON text: every byte is the character of the same number (ISO-8859-1)."""
    return data.decode("iso-8859-1")


def header_value(headers, name):
    for key, value in headers:
        if key.lower() == name.lower():
            return value
    return None


def parse_parts(body, content_type):
    boundary = None
    for param in content_type.split(";")[1:]:
        key, _, value = param.strip().partition("=")
        if key.lower() == "boundary":
            boundary = value.strip('"')
    if not boundary:
        return []
    delimiter = b"--" + boundary.encode()
    pieces = body.split(delimiter)
    parts = []
    # pieces[0] precedes the first delimiter; the last one starts with "--" after the closing delimiter.
    for piece in pieces[1:]:
        if piece.startswith(b"--"):
            break
        piece = piece[2:] if piece.startswith(b"\r\n") else piece
        head, _, content = piece.partition(b"\r\n\r\n")
        if content.endswith(b"\r\n"):
            content = content[:-2]
        headers = []
        for line in head.decode("iso-8859-1").split("\r\n"):
            if ":" in line:
                key, _, value = line.partition(":")
                headers.append([key.strip(), value.strip()])
        disposition = header_value(headers, "Content-Disposition") or ""
        fields = {}
        for param in disposition.split(";")[1:]:
            key, _, value = param.strip().partition("=")
            fields[key.lower()] = value.strip('"')
        parts.append({"headers": headers, "name": fields.get("name"), "filename": fields.get("filename"),
                      "content_type": header_value(headers, "Content-Type"), "body": text(content)})
    return parts


def steps(rhythm):
    """The [bytes, seconds] steps of a rhythm, over and over."""
    while True:
        for size, seconds in rhythm:
            yield max(1, int(size)), float(seconds)


def read_body(stream, length, reply):
    """The request's body, read as fast as the reply says; None when the reply says to stop reading."""
    rate = reply.get("read_rate") or 0
    stop = reply.get("read_stop")
    rhythm = steps(reply["read_rhythm"]) if reply.get("read_rhythm") else None
    wanted = length if stop is None else min(length, stop)
    body = b""
    start = time.monotonic()
    while len(body) < wanted:
        size, pause = next(rhythm) if rhythm else (max(1, int(rate / 20)) if rate else wanted, 0)
        piece = stream.read(min(wanted - len(body), size))
        if not piece:
            return None
        body += piece
        if rate:
            time.sleep(max(0.0, start + len(body) / rate - time.monotonic()))
        elif pause and len(body) < wanted:
            time.sleep(pause)
    if stop is not None and stop < length:
        while True:
            time.sleep(60)
    return body


def read_request(stream):
    raw = b""
    while not raw.endswith(b"\r\n\r\n"):
        line = stream.readline(65537)
        if not line:
            return None
        if raw == b"" and line in (b"\r\n", b"\n"):
            continue
        raw += line
    lines = raw.decode("iso-8859-1").split("\r\n")
    method, target, version = (lines[0].split(" ", 2) + ["", ""])[:3]
    headers = []
    for line in lines[1:]:
        if ":" in line:
            key, _, value = line.partition(":")
            headers.append([key.strip(), value.strip()])
    length = int(header_value(headers, "Content-Length") or 0)
    path = urllib.parse.urlsplit(target).path
    reply = next_reply(path)
    body = read_body(stream, length, reply) if length else b""
    if body is None:
        return None
    raw += body
    content_type = header_value(headers, "Content-Type") or ""
    request = {"method": method, "target": target, "path": path, "version": version, "headers": headers,
               "body": text(body), "raw": text(raw), "form": [], "parts": [], "reply": reply}
    if content_type.startswith("application/x-www-form-urlencoded"):
        request["form"] = urllib.parse.parse_qsl(body.decode("iso-8859-1"), keep_blank_values=True,
                                                 encoding="iso-8859-1")
    elif content_type.startswith("multipart/form-data"):
        request["parts"] = parse_parts(body, content_type)
    return request


def next_reply(path):
    with lock:
        for key in (path, "*"):
            queue = scripts.get(key)
            if queue:
                return queue[0] if len(queue) == 1 and queue[0].get("repeat") else queue.pop(0)
    return {"status": 200, "body": text(b"ok")}


def body_pieces(body, reply):
    """The body as it goes on the wire: whole, in copies, byte by byte when it trickles, or in two around a pause."""
    copies = max(1, int(reply.get("copies", 1)))
    if reply.get("pause"):
        whole = body * copies
        cut = int(reply.get("pause_after", 0))
        yield whole[:cut]
        time.sleep(reply["pause"])
        yield whole[cut:]
    elif reply.get("trickle"):
        for _ in range(copies):
            for index in range(len(body)):
                yield body[index:index + 1]
    elif reply.get("rhythm"):
        whole, at = body * copies, 0
        for size, pause in steps(reply["rhythm"]):
            yield whole[at:at + size]
            at += size
            if at >= len(whole):
                return
            time.sleep(pause)
    else:
        for _ in range(copies):
            yield body


def send_on_link(conn, data):
    """Sends the bytes, over the shared link when there is one: a piece at a time, each taking its time on it."""
    piece = 1024
    for at in range(0, len(data), piece):
        with link_lock:
            rate = link["rate"]
            if rate:
                begin = max(time.monotonic(), link["free_at"])
                link["free_at"] = begin + len(data[at:at + piece]) / rate
                done = link["free_at"]
        if not rate:
            conn.sendall(data[at:])
            return
        time.sleep(max(0.0, done - time.monotonic()))
        conn.sendall(data[at:at + piece])


def answer(conn, request, reply):
    if reply.get("stall"):
        time.sleep(reply["stall"])
    if reply.get("drop"):
        return False
    body = reply.get("body", "").encode("iso-8859-1")
    headers = [list(h) for h in reply.get("headers", [])]
    if reply.get("gzip"):
        body = gzip.compress(body)
        headers.append(["Content-Encoding", "gzip"])
    unsized = reply.get("unsized", False)
    if unsized:
        headers.append(["Connection", "close"])
    elif header_value(headers, "Content-Length") is None:
        headers.append(["Content-Length", str(len(body) * max(1, int(reply.get("copies", 1))))])
    status = reply.get("status", 200)
    head = "HTTP/1.1 %d %s\r\n" % (status, reply.get("reason", "Scripted"))
    head += "".join("%s: %s\r\n" % (k, v) for k, v in headers) + "\r\n"
    conn.sendall(head.encode("iso-8859-1"))
    if request["method"] != "HEAD":
        for index, piece in enumerate(body_pieces(body, reply)):
            if index and reply.get("trickle"):
                time.sleep(reply["trickle"])
            send_on_link(conn, piece)
            with lock:
                request["sent"] += len(piece)
    close = (header_value(headers, "Connection") or "").lower() == "close"
    return not close


def serve(conn, tls):
    global connections
    served = []
    try:
        if tls:
            conn = tls.wrap_socket(conn, server_side=True)
        with lock:
            connections += 1
            number = connections
        stream = conn.makefile("rb")
        while True:
            request = read_request(stream)
            if request is None:
                break
            reply = request.pop("reply")
            request["connection"] = number
            request["sent"] = 0
            request["closed"] = False
            with lock:
                log.append(request)
                served.append(request)
            if not answer(conn, request, reply):
                break
    except (OSError, ssl.SSLError, ValueError):
        pass
    finally:
        try:
            conn.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        conn.close()
        with lock:
            for request in served:
                request["closed"] = True


def accept_loop(listener, tls):
    while True:
        conn, _ = listener.accept()
        # A reply's head and body go out in separate writes: without this the body waits for the client's
        # delayed acknowledgement (some 40 ms) on every kept-alive exchange.
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=serve, args=(conn, tls), daemon=True).start()


def command(message):
    global scripts, log
    cmd = message.get("cmd")
    with lock:
        if cmd == "reply":
            scripts.setdefault(message.get("path", "*"), []).append(message)
            return {"ok": True}
        if cmd == "log":
            return {"requests": [dict(request) for request in log]}
        if cmd == "reset":
            scripts, log = {}, []
            return {"ok": True}
        if cmd == "link":
            with link_lock:
                link["rate"] = float(message["bytes_per_second"])
            return {"ok": True}
        if cmd == "receive_buffer":
            listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, int(message["bytes"]))
            return {"ok": True}
    return {"error": "unknown command"}


def main():
    global listener
    args = sys.argv[1:]
    tls = None
    if "--cert" in args:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args[args.index("--cert") + 1], args[args.index("--key") + 1])
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    threading.Thread(target=accept_loop, args=(listener, tls), daemon=True).start()
    print(json.dumps({"port": listener.getsockname()[1]}), flush=True)
    for line in sys.stdin:
        if line.strip():
            print(json.dumps(command(json.loads(line))), flush=True)


if __name__ == "__main__":
    main()
