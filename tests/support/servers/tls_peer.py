"""A TLS server on 127.0.0.1 for the socket tests.

usage: tls_peer.py CERT KEY
Prints "PORT <n>" once it listens; greets every client that completes the handshake with
"220 hello" and keeps the connection until the client ends it, then prints "END WITH CLOSE NOTIFY"
or "END WITHOUT CLOSE NOTIFY". Connections that never speak
TLS (the test's port probe) are dropped.
"""
import socket
import ssl
import sys
import threading


def serve(connection, context):
    try:
        tls = context.wrap_socket(connection, server_side=True, suppress_ragged_eofs=False)
    except (OSError, ssl.SSLError):
        connection.close()
        return
    with tls:
        try:
            tls.sendall(b"220 hello\r\n")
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
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    # A cut connection must not pass for a clean end.
    context.options &= ~getattr(ssl, "OP_IGNORE_UNEXPECTED_EOF", 0)
    listener = socket.create_server(("127.0.0.1", 0))
    print("PORT", listener.getsockname()[1], flush=True)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, context), daemon=True).start()


if __name__ == "__main__":
    main()
