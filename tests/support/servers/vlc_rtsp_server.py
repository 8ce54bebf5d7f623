#!/usr/bin/env python3
"""A second, independent network camera for the tests: VLC serving a recording over RTSP.

    vlc_rtsp_server.py CLIP

Serves rtsp://127.0.0.1:PORT/cam, the clip in a loop, and prints "PORT <n>" once VLC describes
the stream. VLC refuses to run as root: as root it runs as nobody, on a copy of the clip in a folder beside
it (the clip's folder is opened to be passed through), so the copy goes with the clip's folder
even when this script is killed.
"""
import ctypes
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

PR_SET_PDEATHSIG = 1


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def describes_video(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1) as rtsp:
            rtsp.sendall(f"DESCRIBE rtsp://127.0.0.1:{port}/cam RTSP/1.0\r\nCSeq: 1\r\n"
                         "Accept: application/sdp\r\n\r\n".encode())
            reply = b""
            while b"m=video" not in reply and len(reply) < 65536:
                part = rtsp.recv(4096)
                if not part:
                    break
                reply += part
            return reply.startswith(b"RTSP/1.0 200") and b"m=video" in reply
    except OSError:
        return False


def as_server_user():
    if os.getuid() == 0:
        nobody = pwd.getpwnam("nobody")
        os.setgroups([])
        os.setgid(nobody.pw_gid)
        os.setuid(nobody.pw_uid)
    # After the change of user, which clears it: VLC dies with this script.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


beside = os.path.dirname(os.path.abspath(sys.argv[1]))
os.chmod(beside, os.stat(beside).st_mode | 0o111)
folder = tempfile.mkdtemp(prefix="vlc-", dir=beside)
os.chmod(folder, 0o755)
clip = shutil.copy(sys.argv[1], os.path.join(folder, "clip" + os.path.splitext(sys.argv[1])[1]))
os.chmod(clip, 0o644)
port = free_port()
vlc = subprocess.Popen(
    ["cvlc", "-I", "dummy", "--no-audio", "--loop", clip,
     "--sout", f"#rtp{{sdp=rtsp://127.0.0.1:{port}/cam}}", "--sout-keep"],
    preexec_fn=as_server_user, env=dict(os.environ, HOME=folder),
    stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)


def end(*_):
    # No wait for VLC here: run from the signal handler, a wait would block on the interrupted
    # one's lock. The killed VLC is reaped by whoever inherits it.
    vlc.kill()
    shutil.rmtree(folder, ignore_errors=True)
    os._exit(0)


signal.signal(signal.SIGTERM, end)
deadline = time.monotonic() + 20
while not describes_video(port):
    if vlc.poll() is not None or time.monotonic() > deadline:
        print("VLC did not serve the clip", flush=True)
        end()
    time.sleep(0.2)
print(f"PORT {port}", flush=True)
vlc.wait()
end()
