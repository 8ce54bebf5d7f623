#!/usr/bin/env python3
"""A small S3 endpoint for the tests that checks every request's Signature Version 4 with
botocore, AWS's own signer, and answers with S3's XML errors.

usage: s3_server.py DIR ACCESS_KEY SECRET_KEY REGION [PORT]

Each folder of DIR is a bucket; an object is a file beneath it, written whole and renamed into
place as S3 makes a PUT visible. Requests may name the bucket in the path or, virtual-host style,
as the first label of the Host header. Prints "PORT <n>" first, then one line per request:
"PUT bucket=B key=K style=path content-type=T cache-control=C" or "REFUSED <code>".
"""
import datetime
import hashlib
import hmac
import os
import re
import sys
import tempfile
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from botocore.auth import S3SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

root, access_key, secret_key, region = sys.argv[1:5]
port = int(sys.argv[5]) if len(sys.argv) > 5 else 0
print_lock = threading.Lock()

MESSAGES = {
    "AccessDenied": "Access Denied",
    "InvalidAccessKeyId": "The AWS Access Key Id you provided does not exist in our records.",
    "SignatureDoesNotMatch": "The request signature we calculated does not match the signature "
                             "you provided. Check your key and signing method.",
    "NoSuchBucket": "The specified bucket does not exist",
    "XAmzContentSHA256Mismatch": "The provided 'x-amz-content-sha256' header does not match what "
                                 "was computed.",
    "AuthorizationHeaderMalformed": "The authorization header is malformed; the region is wrong.",
    "RequestTimeTooSkewed": "The difference between the request time and the current time is too large.",
    "NotImplemented": "A header you provided implies functionality that is not implemented",
}
STATUS = {"NoSuchBucket": 404, "NotImplemented": 501}

AUTHORIZATION = re.compile(
    r"AWS4-HMAC-SHA256 Credential=([^/]+)/(\d{8})/([^/]+)/s3/aws4_request, ?"
    r"SignedHeaders=([a-z0-9;-]+), ?Signature=([0-9a-f]{64})$")


def say(line):
    with print_lock:
        print(line, flush=True)


class Refused(Exception):
    def __init__(self, code):
        super().__init__(code)
        self.code = code


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.handle_request()

    def do_PUT(self):
        self.handle_request()

    def handle_request(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length) if length else b""
        try:
            self.check_signature(body)
            bucket, key, style = self.bucket_and_key()
            if not bucket or not os.path.isdir(os.path.join(root, bucket)):
                raise Refused("NoSuchBucket")
            if self.command == "GET" and not key and self.query() == "location=":
                self.answer(200, b'<?xml version="1.0" encoding="UTF-8"?>\n'
                                 b'<LocationConstraint xmlns="http://s3.amazonaws.com/doc/2006-03-01/">'
                                 + region.encode() + b"</LocationConstraint>")
                say("LOCATION bucket=%s style=%s" % (bucket, style))
            elif self.command == "PUT" and key:
                self.store(bucket, key, body)
                say("PUT bucket=%s key=%s style=%s content-type=%s cache-control=%s" % (
                    bucket, key, style, self.headers.get("Content-Type"), self.headers.get("Cache-Control")))
                self.answer(200, b"")
            else:
                raise Refused("NotImplemented")
        except Refused as refused:
            say("REFUSED %s" % refused.code)
            self.answer(STATUS.get(refused.code, 403),
                        ('<?xml version="1.0" encoding="UTF-8"?>\n<Error><Code>%s</Code><Message>%s</Message>'
                         '<RequestId>lorvex-test</RequestId></Error>' % (
                             refused.code, MESSAGES[refused.code])).encode())

    def query(self):
        return urllib.parse.urlsplit(self.path).query

    def bucket_and_key(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        host = self.headers.get("Host", "").rsplit(":", 1)[0]
        if re.fullmatch(r"[0-9.]+|\[.*\]|localhost", host):
            bucket, _, key = path.lstrip("/").partition("/")
            return bucket, key, "path"
        return host.split(".")[0], path.lstrip("/"), "virtual-host"

    def check_signature(self, body):
        match = AUTHORIZATION.match(self.headers.get("Authorization", ""))
        if not match:
            raise Refused("AccessDenied")
        key_id, day, scope_region, signed_headers, signature = match.groups()
        if key_id != access_key:
            raise Refused("InvalidAccessKeyId")
        if scope_region != region:
            raise Refused("AuthorizationHeaderMalformed")
        amz_date = self.headers.get("X-Amz-Date", "")
        when = datetime.datetime.strptime(amz_date, "%Y%m%dT%H%M%SZ")
        if abs((datetime.datetime.utcnow() - when).total_seconds()) > 900 or not amz_date.startswith(day):
            raise Refused("RequestTimeTooSkewed")
        content_hash = self.headers.get("X-Amz-Content-SHA256")
        if content_hash is None or "x-amz-content-sha256" not in signed_headers.split(";"):
            raise Refused("AccessDenied")
        if content_hash != "UNSIGNED-PAYLOAD" and content_hash != hashlib.sha256(body).hexdigest():
            raise Refused("XAmzContentSHA256Mismatch")
        # The request as the client signed it: its method, address and signed headers.
        headers = {name: self.headers[name] for name in signed_headers.split(";")}
        if None in headers.values():  # signed, but not sent
            raise Refused("SignatureDoesNotMatch")
        request = AWSRequest(method=self.command, url="http://%s%s" % (self.headers["Host"], self.path),
                             headers=headers, data=body)
        request.context["timestamp"] = amz_date
        signer = S3SigV4Auth(Credentials(access_key, secret_key), "s3", region)
        canonical = signer.canonical_request(request)
        expected = signer.signature(signer.string_to_sign(request, canonical), request)
        if not hmac.compare_digest(expected, signature):
            raise Refused("SignatureDoesNotMatch")

    def store(self, bucket, key, body):
        target = os.path.join(root, bucket, key)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        handle, temporary = tempfile.mkstemp(dir=os.path.join(root, ".incoming"))
        with os.fdopen(handle, "wb") as out:
            out.write(body)
        os.replace(temporary, target)

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


os.makedirs(os.path.join(root, ".incoming"), exist_ok=True)
server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
say("PORT %d" % server.server_address[1])
server.serve_forever()
