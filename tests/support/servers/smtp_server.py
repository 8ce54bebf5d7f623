"""SMTP servers for the tests: aiosmtpd on 127.0.0.1, a free port, printed as "PORT <n>".

usage: smtp_server.py MODE [CERT KEY]
  plain        EHLO with AUTH LOGIN offered, no TLS
  starttls     offers STARTTLS (CERT, KEY) and AUTH LOGIN only after it
  implicit     TLS from the first byte (CERT, KEY), AUTH LOGIN offered
  helo         refuses EHLO: the client must fall back to HELO and not authenticate
  refuse-mail  refuses MAIL FROM; refuse-rcpt refuses RCPT TO; refuse-data refuses the message
  silent       accepts connections and never says a word (no aiosmtpd)

Every received message is parsed back with Python's email package and printed as one line
"MAIL <json>": login, password, envelope, whether it came over TLS, the tree of parts with their
headers, the HTML text and each picture's bytes in hex. Each command is printed as "CMD <verb>".
"""
import asyncio
import json
import random
import socket
import ssl
import sys
import threading
import email
import email.policy

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

from mail_tree import describe


class Handler:
    def __init__(self, mode):
        self.mode = mode

    async def handle_MAIL(self, server, session, envelope, address, options):
        if self.mode == "refuse-mail":
            return "550 sender refused"
        envelope.mail_from = address
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        if self.mode == "refuse-rcpt":
            return "550 recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.mode == "refuse-data":
            return "554 message refused"
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.compat32)
        login = session.auth_data
        record = {
            "login": login.login.decode("latin-1") if isinstance(login, LoginPassword) else None,
            "password": login.password.decode("latin-1") if isinstance(login, LoginPassword) else None,
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "tls": session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None,
            "raw": envelope.original_content.decode("latin-1"),
            "tree": describe(message),
        }
        print("MAIL " + json.dumps(record), flush=True)
        return "250 message accepted"


class Logging(SMTP):
    async def smtp_EHLO(self, hostname):
        print("CMD EHLO", flush=True)
        if self.event_handler.mode == "helo":
            await self.push("502 EHLO not here")
            return
        await super().smtp_EHLO(hostname)

    async def smtp_HELO(self, hostname):
        print("CMD HELO", flush=True)
        await super().smtp_HELO(hostname)

    async def smtp_STARTTLS(self, arg):
        print("CMD STARTTLS", flush=True)
        await super().smtp_STARTTLS(arg)

    async def smtp_AUTH(self, arg):
        print("CMD AUTH", flush=True)
        await super().smtp_AUTH(arg)


def authenticate(server, session, envelope, mechanism, auth_data):
    return AuthResult(success=True, auth_data=auth_data)


class Factory(Controller):
    def __init__(self, handler, mode, context, **kwargs):
        self.mode = mode
        self.context = context
        super().__init__(handler, **kwargs)

    def factory(self):
        return Logging(
            self.handler,
            tls_context=self.context if self.mode == "starttls" else None,
            require_starttls=False,
            authenticator=authenticate,
            auth_require_tls=self.mode == "starttls",
            auth_exclude_mechanism=["PLAIN"],
        )


def free_port():
    # The program's port field ends at 9999.
    while True:
        probe = socket.socket()
        try:
            probe.bind(("127.0.0.1", random.randint(2000, 9999)))
            return probe.getsockname()[1]
        except OSError:
            pass
        finally:
            probe.close()


def main():
    mode = sys.argv[1]
    port = free_port()
    if mode == "silent":
        listener = socket.socket()
        listener.bind(("127.0.0.1", port))
        listener.listen()
        print("PORT", port, flush=True)
        held = []
        while True:
            conn, _ = listener.accept()
            held.append(conn)
    context = None
    if len(sys.argv) > 3:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
    controller = Factory(Handler(mode), mode, context, hostname="127.0.0.1", port=port,
                         ssl_context=context if mode == "implicit" else None)
    controller.start()
    print("PORT", port, flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    main()
