"""Loopback FTP server for the update tests: serves ROOT to one account on 127.0.0.1.

Usage: ftp_server.py ROOT USER PASSWORD [--slow=PATH]... [--endless=PATH]... [--pause=SECONDS]
Prints "PORT <n>" once it listens on a free port, then serves until its input closes
(the test that started it ends).

A file named by --slow (a path under ROOT) is sent as a server that trickles: 20 bytes,
then a pause (--pause, 0.3 s by default), without end. One named by --endless is sent as
a stream of bytes that never ends. Either has to exist under ROOT to be asked for.
Each connection has a thread of its own, so a slow one holds up no other.
"""
import logging
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer


class EndlessProducer:
    buffer_size = 65536

    def __init__(self, file, chunk, pause):
        self.file = file  # the real file, which the server's bookkeeping asks about
        self.chunk = chunk
        self.pause = pause

    def more(self):
        if self.pause:
            time.sleep(self.pause)
        return self.chunk


def main():
    root, user, password = sys.argv[1:4]
    slow, endless, pause = set(), set(), 0.3
    for option in sys.argv[4:]:
        name, _, value = option.partition("=")
        if name == "--slow":
            slow.add(os.path.realpath(os.path.join(root, value)))
        elif name == "--endless":
            endless.add(os.path.realpath(os.path.join(root, value)))
        elif name == "--pause":
            pause = float(value)
    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    # Read-only: list, change folder, retrieve (modification times need "l").
    authorizer.add_user(user, password, root, perm="elr")

    class Handler(FTPHandler):
        # A hostile file has no size to announce: the client learns it only by reading.
        def ftp_SIZE(self, path):
            if os.path.realpath(path) in slow | endless:
                self.respond("502 Command not implemented.")
                return
            return FTPHandler.ftp_SIZE(self, path)

        def ftp_RETR(self, file):
            real = os.path.realpath(file)
            if real not in slow and real not in endless:
                return FTPHandler.ftp_RETR(self, file)
            fd = self.run_as_current_user(self.fs.open, file, "rb")
            producer = EndlessProducer(fd, b"1" * 20, pause) if real in slow else EndlessProducer(fd, b"0" * 65536, 0)
            self.push_dtp_data(producer, isproducer=True, file=fd, cmd="RETR")
            return file

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    # The hostile files are made by their producers, never sent from disk as they are.
    Handler.use_sendfile = False
    server = ThreadedFTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    # The test closes the server's input when it is done with it.
    threading.Thread(target=lambda: (sys.stdin.read(), server.close_all()), daemon=True).start()
    server.serve_forever(timeout=0.2, handle_exit=False)


if __name__ == "__main__":
    main()
