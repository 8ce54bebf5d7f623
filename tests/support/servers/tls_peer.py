"""A TLS server on 127.0.0.1 for the socket tests.

usage: tls_peer.py CERT KEY [MODE]
Prints "PORT <n>" once it listens; greets every client that completes the handshake with
"220 hello" and, without a MODE, keeps the connection until the client ends it, then prints
"END WITH CLOSE NOTIFY" or "END WITHOUT CLOSE NOTIFY". Connections that never speak TLS (the
test's port probe) are dropped.
  closes      closes the connection right after the greeting
  clientcert  speaks TLS 1.2 at most and demands a client certificate, so a client without one
              fails the handshake after the server's certificate has arrived
"""
import socket
import ssl
import sys
import threading


def serve(connection, context, mode):
    try:
        tls = context.wrap_socket(connection, server_side=True, suppress_ragged_eofs=False)
    except (OSError, ssl.SSLError):
        connection.close()
        return
    with tls:
        try:
            tls.sendall(b"220 hello\r\n")
            if mode == "closes":
                # An orderly close before the client sends: its writes then meet the reset in
                # the half-closed state, which the system reports as EPIPE.
                return
            while tls.recv(4096):
                pass
            print("END WITH CLOSE NOTIFY", flush=True)
        except ssl.SSLError as error:
            # OpenSSL 3 names a cut connection "unexpected eof while reading".
            if "EOF" in str(error).upper():
                print("END WITHOUT CLOSE NOTIFY", flush=True)
        except OSError:
            pass


def main():
    mode = sys.argv[3] if len(sys.argv) > 3 else ""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    # A cut connection must not pass for a clean end.
    context.options &= ~getattr(ssl, "OP_IGNORE_UNEXPECTED_EOF", 0)
    if mode == "clientcert":
        context.maximum_version = ssl.TLSVersion.TLSv1_2
        context.verify_mode = ssl.CERT_REQUIRED
        context.load_verify_locations(sys.argv[1])
    listener = socket.create_server(("127.0.0.1", 0))
    print("PORT", listener.getsockname()[1], flush=True)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, context, mode), daemon=True).start()


if __name__ == "__main__":
    main()
