"""A pyftpdlib FTP server on 127.0.0.1 for the tests.

usage: pyftpd_server.py ROOT USER PASSWORD [PORT]
Serves ROOT to USER/PASSWORD and to anonymous guests, all with write permission, on a free port,
and prints "PORT <n>" once it listens. Ports stay below 32768, as the program's port field does.
"""
import random
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password = sys.argv[1:4]
    wanted = int(sys.argv[4]) if len(sys.argv) > 4 else None
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    authorizer.add_anonymous(root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    server = None
    while server is None:  # the program's port field ends at 32767
        try:
            port = wanted or random.randint(20000, 32767)
            server = FTPServer(("127.0.0.1", port), handler)
        except OSError:
            if wanted:
                raise
    print("PORT", server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
