#!/usr/bin/env python3
"""A network camera for the tests: GStreamer's RTSP server with a moving test picture.

    rtsp_server.py h264 [--port N] [--size WxH] [--rate F] [--clip FILE]

Serves rtsp://127.0.0.1:PORT/cam and prints
"PORT <n>" once it listens. Port 0 (the default) takes a free one. With --clip the camera
shows that recording (anything GStreamer's decodebin reads) at its own size and rate, from its
start when the first viewer comes, instead of the moving test picture.
"""
import argparse
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402

ENCODERS = {
    "h264": "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=15 ! rtph264pay name=pay0 pt=96",
}

parser = argparse.ArgumentParser()
parser.add_argument("codec", choices=sorted(ENCODERS))
parser.add_argument("--port", type=int, default=0)
parser.add_argument("--size", default="320x240")
parser.add_argument("--rate", type=int, default=15)
parser.add_argument("--clip")
args = parser.parse_args()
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
server.get_mount_points().add_factory("/cam", factory)
server.attach(None)
print(f"PORT {server.get_bound_port()}", flush=True)
GLib.MainLoop().run()
