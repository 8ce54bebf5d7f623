"""A name server that reads every query and never answers, for the hanging-lookup test.

usage: silent_dns.py ADDRESS
Listens on ADDRESS port 53 (UDP and TCP), prints "PORT 53" once it does and "QUERY" for each
query it reads.
"""
import socket
import sys
import threading


def tcp(listener):
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)  # kept open and unanswered
        print("QUERY", flush=True)


def main():
    address = sys.argv[1]
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind((address, 53))
    listener = socket.create_server((address, 53))
    threading.Thread(target=tcp, args=(listener,), daemon=True).start()
    print("PORT 53", flush=True)
    while True:
        udp.recvfrom(4096)
        print("QUERY", flush=True)


if __name__ == "__main__":
    main()
