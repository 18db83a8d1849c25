#!/usr/bin/python3
"""Local stand-in of the product server and the microblog services, one loopback port each.

Usage: stand_in.py --data DIR [--seed demo] [--template DIR] [--settings-out FILE] [--fixed-ports]
                   [--exit-on-stdin-close]
"""

import argparse
import json
import os
import socket
import signal
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from hfpeer import seed, tls  # noqa: E402
from hfpeer.core import SHARED_SCHEMA, World, seeded_template  # noqa: E402
from hfpeer.server import Control, Ports, ServiceServer  # noqa: E402
from hfpeer.services import SERVICE_CLASSES  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD_SETTINGS = os.path.join(ROOT, "settings", "build_settings.json")


def fixed_port(settings, name):
    host = settings.get(name + "_host", "")
    try:
        return int(host.rsplit(":", 1)[1])
    except (IndexError, ValueError):
        raise SystemExit("stand-in: no fixed port for %s in the build settings" % name)


def service_server(service, port, control, ssl_context):
    """The server of one service on its port (0: any free one). A port that is taken ends the stand-in with a
    message saying which; the servers already made close with the process."""
    try:
        if port:
            # The servers let their own kind share a port; a fixed port must be free of another stand-in too.
            with socket.socket() as probe:
                probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                probe.bind(("127.0.0.1", port))
        return ServiceServer(port, service, control, ssl_context if service.tls else None)
    except OSError as error:
        raise SystemExit("stand-in: cannot listen on 127.0.0.1:%d for %s: %s (is another stand-in running?)"
                         % (port, service.name, error.strerror or error))


def write_atomic(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write(text)
        out.flush()
        os.fsync(out.fileno())
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser(description="Local stand-in of the remote services.")
    parser.add_argument("--data", required=True, help="folder of the world (made and seeded when empty)")
    parser.add_argument("--seed", choices=["demo", "none"], default="none")
    parser.add_argument("--template", help="folder keeping the seeded world and the certificates, made once and "
                                           "reused; the world in --data starts as a copy of it")
    parser.add_argument("--settings-out", help="where to write the settings file for the application")
    parser.add_argument("--fixed-ports", action="store_true", help="listen on the build settings' ports")
    parser.add_argument("--exit-on-stdin-close", action="store_true")
    args = parser.parse_args()

    with open(BUILD_SETTINGS, encoding="utf-8") as source:
        settings = json.load(source)
    os.makedirs(args.data, exist_ok=True)
    services = [cls() for cls in SERVICE_CLASSES]
    schema = "\n".join([SHARED_SCHEMA] + [service.schema() for service in services])

    def fill(target):
        if args.seed == "demo":
            seed.seed_demo(target)
            for service in services:
                service.seed_demo(target)

    world = World(args.data, settings)
    if args.template:
        template = seeded_template(args.template, settings, schema, fill, args.seed, tls.make_certificates)
        world.open_copy(template)
    else:
        tls.make_certificates(args.data)
        template = args.data
        world.open(schema, fill, args.seed)
    ssl_context = None
    if any(service.tls for service in services):
        settings["ca_file"], ssl_context = tls.server_context(template)

    control = Control(world, services)

    def make_server(service, port=None):
        if port is None:
            port = fixed_port(settings, service.name) if args.fixed_ports else 0
        return service_server(service, port, control, ssl_context)

    ports = Ports(make_server, services)
    control.ports = ports
    for server in ports.servers():
        scheme = "https" if server.service.tls else "http"
        settings[server.service.name + "_host"] = "%s://127.0.0.1:%d" % (scheme, server.port)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    if args.exit_on_stdin_close:
        def watch_stdin():
            while sys.stdin.buffer.read1(4096):
                pass
            stop.set()
        threading.Thread(target=watch_stdin, name="stdin-watch", daemon=True).start()

    def ticker():
        while not stop.wait(1.0):
            control.tick()
    ticking = threading.Thread(target=ticker, name="ticker", daemon=True)
    ticking.start()

    ports.start()
    settings_out = args.settings_out or os.path.join(args.data, "settings.json")
    write_atomic(settings_out, json.dumps(settings, indent=2, ensure_ascii=False) + "\n")
    print("stand-in ready: settings at %s" % os.path.abspath(settings_out), flush=True)

    while not stop.wait(0.5):
        pass
    ports.stop()
    ticking.join()
    world.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
