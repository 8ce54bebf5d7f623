"""A pyftpdlib FTP server for the tests.

usage: pyftpd_server.py ROOT USER PASSWORD [PORT [ADDRESS [CERT KEY]]]
Serves ROOT to USER/PASSWORD and to anonymous guests, all with write permission, on a free port
(PORT 0) or the given one, on ADDRESS (127.0.0.1 unless given; "::1" for IPv6), and prints
"PORT <n>" once it listens, then pyftpdlib's line for each transfer ("... completed=1 ..."); with
LORVEX_FTP_LOG=1 in its environment, every command it reads as well ("<- EPSV"; passwords
masked). A test that stores for long must read the output as it goes: a full pipe stalls the
server. Ports stay below 32768, as the program's port field does. With CERT
and KEY it offers explicit TLS (AUTH TLS, TLS_FTPHandler) without demanding it. With
LORVEX_FTP_READ_LIMIT=<bytes a second> it reads uploads in clear no faster than that. With
LORVEX_FTP_CUT_UPLOAD=<bytes> it cuts the first upload's data connection once that much has
arrived: a reset without TLS's close_notify, then "426" on the control connection, which stays;
it prints "CUT" then.
"""
import logging
import os
import random
import socket
import struct
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def handler_class(certificate, key):
    if not certificate:
        return FTPHandler
    from pyftpdlib.handlers import TLS_FTPHandler
    TLS_FTPHandler.certfile = certificate
    TLS_FTPHandler.keyfile = key
    return TLS_FTPHandler


def cutting_dtp_handler(base, limit):
    """A data connection handler that drops the first upload after limit bytes."""
    class CuttingDTPHandler(base):
        cut = False

        # The event, not handle_read: the data handler reads through it directly.
        def handle_read_event(self):
            super().handle_read_event()
            if CuttingDTPHandler.cut or not self.receive or self.tot_bytes_received < limit:
                return
            CuttingDTPHandler.cut = True
            print("CUT", flush=True)
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self._error = True  # no TLS shutdown: the connection just ends
            self._resp = ("426 Connection closed; transfer aborted.", logging.warning)
            self.close()

    return CuttingDTPHandler


def main():
    root, user, password = sys.argv[1:4]
    wanted = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    address = sys.argv[5] if len(sys.argv) > 5 else "127.0.0.1"
    certificate, key = (sys.argv[6], sys.argv[7]) if len(sys.argv) > 7 else (None, None)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    authorizer.add_anonymous(root, perm="elradfmwMT")
    handler = handler_class(certificate, key)
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    read_limit = int(os.environ.get("LORVEX_FTP_READ_LIMIT", "0"))
    if read_limit:
        from pyftpdlib.handlers import ThrottledDTPHandler
        ThrottledDTPHandler.read_limit = read_limit
        handler.dtp_handler = ThrottledDTPHandler
    cut_upload = int(os.environ.get("LORVEX_FTP_CUT_UPLOAD", "0"))
    if cut_upload:
        handler.dtp_handler = cutting_dtp_handler(handler.dtp_handler, cut_upload)
    server = None
    while server is None:  # the program's port field ends at 32767
        try:
            port = wanted or random.randint(20000, 32767)
            server = FTPServer((address, port), handler)
        except OSError:
            if wanted:
                raise
    print("PORT", server.socket.getsockname()[1], flush=True)
    if os.environ.get("LORVEX_FTP_LOG") == "1":
        logging.basicConfig(stream=sys.stdout, level=logging.DEBUG, format="%(message)s")
    server.serve_forever()


if __name__ == "__main__":
    main()
