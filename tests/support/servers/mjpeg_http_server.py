#!/usr/bin/env python3
"""A network camera for the tests: MJPEG over HTTP (multipart/x-mixed-replace), as many cameras
serve it, with JPEG frames of a moving test picture made by GStreamer.

    mjpeg_http_server.py [--port N] [--size WxH] [--rate F] [--user U --password P]
                         [--tls CERTIFICATE KEY]

Serves every path on 127.0.0.1:PORT (basic authentication when a user is given; HTTPS with the
certificate when --tls is given) and prints "PORT <n>" once it listens, and "REFUSED" for each
request whose credentials are wrong.
"""
import argparse
import base64
import http.server
import socketserver
import ssl
import threading

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstApp", "1.0")
from gi.repository import Gst, GstApp  # noqa: E402,F401

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, default=0)
parser.add_argument("--size", default="320x240")
parser.add_argument("--rate", type=int, default=10)
parser.add_argument("--user")
parser.add_argument("--password", default="")
parser.add_argument("--tls", nargs=2, metavar=("CERTIFICATE", "KEY"))
args = parser.parse_args()
width, height = args.size.split("x")

Gst.init(None)
pipeline = Gst.parse_launch(
    f"videotestsrc is-live=true pattern=ball ! video/x-raw,width={width},height={height},"
    f"framerate={args.rate}/1 ! jpegenc ! appsink name=sink max-buffers=1 drop=true sync=false")
sink = pipeline.get_by_name("sink")
pipeline.set_state(Gst.State.PLAYING)
latest = {"frame": b""}
changed = threading.Condition()


def encode():
    while True:
        sample = sink.emit("pull-sample")
        if sample is None:
            return
        buffer = sample.get_buffer()
        with changed:
            latest["frame"] = buffer.extract_dup(0, buffer.get_size())
            changed.notify_all()


threading.Thread(target=encode, daemon=True).start()


class Camera(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if args.user:
            expected = "Basic " + base64.b64encode(
                f"{args.user}:{args.password}".encode()).decode()
            if self.headers.get("Authorization") != expected:
                if self.headers.get("Authorization"):
                    print("REFUSED", flush=True)
                self.send_response(401)
                self.send_header("WWW-Authenticate", 'Basic realm="camera"')
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        self.send_response(200)
        self.send_header("Content-Type", "multipart/x-mixed-replace; boundary=frame")
        self.end_headers()
        try:
            while True:
                with changed:
                    changed.wait(2)
                    frame = latest["frame"]
                self.wfile.write(b"--frame\r\nContent-Type: image/jpeg\r\nContent-Length: "
                                 + str(len(frame)).encode() + b"\r\n\r\n" + frame + b"\r\n")
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def log_message(self, *_):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", args.port), Camera)
if args.tls:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(*args.tls)
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(f"PORT {server.server_address[1]}", flush=True)
server.serve_forever()
