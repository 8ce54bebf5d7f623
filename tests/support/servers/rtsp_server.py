#!/usr/bin/env python3
"""A network camera for the tests: GStreamer's RTSP server with a moving test picture.

    rtsp_server.py h264|h265|mjpeg [--port N] [--size WxH] [--rate F] [--clip FILE]
                   [--user U --password P [--auth basic|digest] | --tls CERTIFICATE KEY]

Serves rtsp://127.0.0.1:PORT/cam (to that user only when one is given; rtsps:// with the
certificate when --tls is given) and prints
"PORT <n>" once it listens. Port 0 (the default) takes a free one. With --clip the camera
shows that recording (anything GStreamer's decodebin reads) at its own size and rate, from its
start when the first viewer comes, instead of the moving test picture.
"""
import argparse
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import Gio, GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402

ENCODERS = {
    "h264": "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=15 ! rtph264pay name=pay0 pt=96",
    "h265": "x265enc tune=zerolatency speed-preset=ultrafast key-int-max=15 ! "
            "rtph265pay name=pay0 pt=96 config-interval=-1",
    # RTP carries only 4:2:0 and 4:2:2 JPEG.
    "mjpeg": "videoconvert ! video/x-raw,format=I420 ! jpegenc ! rtpjpegpay name=pay0 pt=26",
}

parser = argparse.ArgumentParser()
parser.add_argument("codec", choices=sorted(ENCODERS))
parser.add_argument("--port", type=int, default=0)
parser.add_argument("--size", default="320x240")
parser.add_argument("--rate", type=int, default=15)
parser.add_argument("--user")
parser.add_argument("--password", default="")
parser.add_argument("--auth", choices=["basic", "digest"], default="basic")
parser.add_argument("--tls", nargs=2, metavar=("CERTIFICATE", "KEY"))
parser.add_argument("--clip")
args = parser.parse_args()
if args.user and args.tls:
    parser.error("a login or TLS, not both")
width, height = args.size.split("x")

Gst.init(None)
server = GstRtspServer.RTSPServer()
server.set_address("127.0.0.1")
server.set_service(str(args.port))
factory = GstRtspServer.RTSPMediaFactory()
if args.clip:
    picture = f'filesrc location="{args.clip}" ! decodebin ! videoconvert'
else:
    picture = (f"videotestsrc is-live=true pattern=ball ! video/x-raw,width={width},height={height},"
               f"framerate={args.rate}/1")
factory.set_launch(f"( {picture} ! {ENCODERS[args.codec]} )")
factory.set_shared(True)
if args.user:
    # Only the one user may see the stream; the server asks for the one method given.
    auth = GstRtspServer.RTSPAuth()
    token = GstRtspServer.RTSPToken.new()
    token.set_string("media.factory.role", "camera-user")
    if args.auth == "digest":
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
        auth.add_digest(args.user, args.password, token)
    else:
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.BASIC)
        auth.add_basic(GstRtspServer.RTSPAuth.make_basic(args.user, args.password), token)
    server.set_auth(auth)
    permissions = GstRtspServer.RTSPPermissions()
    permissions.add_role_from_structure(Gst.Structure.from_string(
        "camera-user, media.factory.access=(boolean)true, "
        "media.factory.construct=(boolean)true")[0])
    factory.set_permissions(permissions)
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
