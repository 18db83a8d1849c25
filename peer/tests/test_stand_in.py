"""Starting the stand-in: a port that another program holds ends it with a message naming the port."""

import os
import socket
import sys
import unittest

PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, PEER)

import stand_in  # noqa: E402
from hfpeer.services import SERVICE_CLASSES  # noqa: E402


class Listening(unittest.TestCase):
    def test_a_taken_port_is_named(self):
        # Held by another program, or by another stand-in, whose servers share their ports with their own kind.
        service = next(cls() for cls in SERVICE_CLASSES if not cls().tls)
        for shared in (False, True):
            with self.subTest(shared=shared), socket.socket() as holder:
                if shared:
                    holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                    holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
                holder.bind(("127.0.0.1", 0))
                holder.listen()
                taken = holder.getsockname()[1]
                with self.assertRaises(SystemExit) as stopped:
                    stand_in.service_server(service, taken, control=None, ssl_context=None)
                message = str(stopped.exception.code)
                self.assertIn("127.0.0.1:%d" % taken, message)
                self.assertIn(service.name, message)


if __name__ == "__main__":
    unittest.main()
