#!/usr/bin/env python3
"""A network camera for the tests: GStreamer's RTSP server with a moving test picture.

    rtsp_server.py h264 [--port N] [--size WxH] [--rate F] [--tls CERTIFICATE KEY]

Serves rtsp://127.0.0.1:PORT/cam (rtsps:// with the certificate when --tls is given) and prints
"PORT <n>" once it listens. Port 0 (the default) takes a free one.
"""
import argparse
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import Gio, GLib, Gst, GstRtspServer  # noqa: E402

ENCODERS = {
    "h264": "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=15 ! rtph264pay name=pay0 pt=96",
}

parser = argparse.ArgumentParser()
parser.add_argument("codec", choices=sorted(ENCODERS))
parser.add_argument("--port", type=int, default=0)
parser.add_argument("--size", default="320x240")
parser.add_argument("--rate", type=int, default=15)
parser.add_argument("--tls", nargs=2, metavar=("CERTIFICATE", "KEY"))
args = parser.parse_args()
width, height = args.size.split("x")

Gst.init(None)
server = GstRtspServer.RTSPServer()
server.set_address("127.0.0.1")
server.set_service(str(args.port))
factory = GstRtspServer.RTSPMediaFactory()
factory.set_launch(
    f"( videotestsrc is-live=true pattern=ball ! video/x-raw,width={width},height={height},"
    f"framerate={args.rate}/1 ! {ENCODERS[args.codec]} )")
factory.set_shared(True)
server.get_mount_points().add_factory("/cam", factory)
if args.tls:
    class Anyone(GstRtspServer.RTSPAuth):
        """Lets everyone watch: the certificate is what is tested here, not a login. The check of
        a new connection is the one that starts TLS."""

        def do_check(self, context, check):
            if check == GstRtspServer.RTSP_AUTH_CHECK_CONNECT:
                return GstRtspServer.RTSPAuth.do_check(self, context, check)
            return True

    auth = Anyone()
    auth.set_tls_certificate(Gio.TlsCertificate.new_from_files(*args.tls))
    server.set_auth(auth)
server.attach(None)
print(f"PORT {server.get_bound_port()}", flush=True)
GLib.MainLoop().run()
