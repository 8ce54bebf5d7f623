"""A TLS server on 127.0.0.1 for the socket tests.

usage: tls_peer.py CERT KEY
Prints "PORT <n>" once it listens; greets every client that completes the handshake with
"220 hello" and keeps the connection until the client ends it. Connections that never speak
TLS (the test's port probe) are dropped.
"""
import socket
import ssl
import sys
import threading


def serve(connection, context):
    try:
        with context.wrap_socket(connection, server_side=True) as tls:
            tls.sendall(b"220 hello\r\n")
            while tls.recv(4096):
                pass
    except (OSError, ssl.SSLError):
        connection.close()


def main():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    listener = socket.create_server(("127.0.0.1", 0))
    print("PORT", listener.getsockname()[1], flush=True)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, context), daemon=True).start()


if __name__ == "__main__":
    main()
