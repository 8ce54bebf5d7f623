#!/usr/bin/env python3
"""asyncssh as a second, independent SFTP server for the tests, on 127.0.0.1 with a host key of
its own, serving DIR as its root to USER with PASSWORD.

usage: asyncssh_sftp.py DIR USER PASSWORD [PORT]
Prints "FINGERPRINT SHA256:..." (the host key's) and "PORT <n>" first, then a line for each
rename it is asked for: "RENAME posix" or "RENAME plain".
"""
import asyncio
import os
import subprocess
import sys

import asyncssh

root, user, password = sys.argv[1:4]
port = int(sys.argv[4]) if len(sys.argv) > 4 else int(subprocess.check_output(
    [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "free_port.py")]))


class Server(asyncssh.SSHServer):
    def begin_auth(self, username):
        return True

    def password_auth_supported(self):
        return True

    def validate_password(self, username, given):
        return username == user and given == password


class Sftp(asyncssh.SFTPServer):
    def __init__(self, chan):
        super().__init__(chan, chroot=root.encode())

    def rename(self, oldpath, newpath):
        print("RENAME plain", flush=True)
        return super().rename(oldpath, newpath)

    def posix_rename(self, oldpath, newpath):
        print("RENAME posix", flush=True)
        return super().posix_rename(oldpath, newpath)


async def main():
    key_file = os.path.join(root, "..", "asyncssh_host_key")
    if not os.path.exists(key_file):
        asyncssh.generate_private_key("ssh-ed25519").write_private_key(key_file)
    key = asyncssh.read_private_key(key_file)
    # asyncssh leaves SO_REUSEADDR off: started again on its old port, the server would find it
    # taken while the connections of the one before linger in TIME_WAIT.
    server = await asyncssh.listen("127.0.0.1", port, server_host_keys=[key], server_factory=Server,
                                   sftp_factory=Sftp, allow_scp=False, reuse_address=True)
    print("FINGERPRINT %s" % key.get_fingerprint("sha256"), flush=True)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Event().wait()


asyncio.run(main())
