"""An FTP server of the tests' own for faults a real server will not make on demand.

usage: scripted_ftp.py MODE
  syst502   answers 502 to SYST
  silent    accepts connections and never says a word
  drop      closes the first control connection right after a completed log-in and CWD
  dropsilent  as drop, then never says a word on the later connections
  426       takes a STOR, then answers 426 followed by 226
  lone426   takes a STOR, then answers 426 and nothing more
  stall     takes a STOR and its data, then never sends the final reply
  slowbye   as stall, but goes on reading: every later command is printed and never answered
  slowlogin greets only after 1.5 s, then behaves
  endless   answers USER with a multi-line reply that never ends
  drip      sends its greeting one byte at a time, a byte every 0.2 s, never ending the line
  slowlines greets with a reply of many lines, a line every 0.3 s, 30 s in all
  multiline greets with a reply of several lines, free lines and other codes between, sends every
            reply in pieces (one between CR and LF), and refuses CWD /missing with three lines
  dripdata  takes a STOR but reads its data slowly, 4 KiB every 50 ms through a small window
  echopass  refuses PASS with a reply that repeats the command, password and all
  thief     before each data connection, a stranger from 127.0.0.2 connects to the client's
            data port and prints "THIEF <bytes it got>"
  pasv      refuses EPSV; answers PASV naming 192.0.2.99, an address that is not its own, with
            the port it listens on for the data connection
  nooverwrite  renames (RNFR, RNTO), but refuses RNTO onto a name already stored; DELE removes
            a name. Every other mode refuses RNFR and DELE as not implemented
Listens on 127.0.0.1, a free port, and prints "PORT <n>". Stored data goes nowhere, but the
CWD issued and each stored name are printed as "CWD <path>" and "STOR <name> <bytes>"; in
nooverwrite mode also "RENAME <from> <to>" and "DELE <name>".
"""
import random
import socket
import sys
import threading
import time


def lines(conn):
    buffer = b""
    while True:
        data = conn.recv(4096)
        if not data:
            return
        buffer += data
        while b"\r\n" in buffer:
            line, buffer = buffer.split(b"\r\n", 1)
            yield line.decode("latin-1")


dropped = threading.Event()


def serve(conn, mode):
    def send(text):
        data = (text + "\r\n").encode("latin-1")
        if mode != "multiline":
            conn.sendall(data)
            return
        for piece in (data[:2], data[2:-1], data[-1:]):
            conn.sendall(piece)
            time.sleep(0.02)

    if mode == "silent" or (mode == "dropsilent" and dropped.is_set()):
        threading.Event().wait()
    if mode == "drip":
        conn.sendall(b"220 ")
        while True:
            time.sleep(0.2)
            conn.sendall(b"x")
    if mode == "slowlines":
        for n in range(100):
            send("220-line %d" % n)
            time.sleep(0.3)
    if mode == "slowlogin":
        time.sleep(1.5)
    if mode == "multiline":
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)  # each piece its own segment
        for line in ("220-Welcome", " a free line", "230 another code ends nothing",
                     "220-nor does this", "220 ready"):
            send(line)
    else:
        send("220 scripted")
    data_address = None
    stored = set()
    passive = None
    renaming = None
    for line in lines(conn):
        if mode == "slowbye" and stored:
            print(line, flush=True)
            continue
        command, _, argument = line.partition(" ")
        command = command.upper()
        if command == "USER" and mode == "endless":
            send("331-password please")
            while True:
                send("331-and more " + "x" * 1000)
        elif command == "USER":
            send("331 password please")
        elif command == "PASS" and mode == "echopass":
            send("500 '" + line + "': command not understood")
        elif command == "PASS":
            send("230 logged in")
        elif command == "TYPE":
            send("200 type set")
        elif command == "SYST":
            send("502 not here" if mode == "syst502" else "215 UNIX Type: L8")
        elif command == "CWD" and mode == "multiline" and argument == "/missing":
            for line in ("550-No such folder:", " /missing", "550 Nothing changed"):
                send(line)
        elif command == "CWD":
            print("CWD", argument, flush=True)
            send("250 directory changed")
            if mode in ("drop", "dropsilent") and not dropped.is_set():
                dropped.set()
                conn.close()
                return
        elif command == "PORT":
            parts = [int(p) for p in argument.split(",")]
            data_address = (".".join(map(str, parts[:4])), parts[4] * 256 + parts[5])
            send("200 port set")
        elif command == "PASV" and mode == "pasv":
            passive = socket.create_server(("127.0.0.1", 0))
            port = passive.getsockname()[1]
            send("227 Entering Passive Mode (192,0,2,99,%d,%d)" % (port >> 8, port & 0xFF))
        elif command == "STOR":
            send("150 opening data connection")
            if mode == "thief":
                stranger = socket.create_connection(data_address, source_address=("127.0.0.2", 0))
                stranger.settimeout(5)
                stolen = b""
                try:
                    while chunk := stranger.recv(65536):
                        stolen += chunk
                except OSError:
                    pass
                stranger.close()
                print("THIEF", len(stolen), flush=True)
            if passive:
                data, _ = passive.accept()
                passive.close()
                passive = None
            else:
                data = socket.socket()
                if mode == "dripdata":
                    data.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                data.connect(data_address)
            received = b""
            while chunk := data.recv(4096 if mode == "dripdata" else 65536):
                received += chunk
                if mode == "dripdata":
                    time.sleep(0.05)
            data.close()
            print("STOR", argument, len(received), flush=True)
            stored.add(argument)
            if mode == "stall":
                threading.Event().wait()
            if mode == "slowbye":
                continue
            if mode in ("426", "lone426"):
                send("426 connection closed; transfer aborted")
            if mode != "lone426":
                send("226 transfer complete")
        elif command == "RNFR" and mode == "nooverwrite" and argument in stored:
            renaming = argument
            send("350 ready for the new name")
        elif command == "RNTO" and mode == "nooverwrite" and renaming:
            if argument in stored:
                send("553 file exists")
            else:
                stored.discard(renaming)
                stored.add(argument)
                print("RENAME", renaming, argument, flush=True)
                send("250 renamed")
            renaming = None
        elif command == "DELE" and mode == "nooverwrite" and argument in stored:
            stored.discard(argument)
            print("DELE", argument, flush=True)
            send("250 deleted")
        else:
            send("502 not implemented")


def main():
    mode = sys.argv[1]
    listener = socket.socket()
    while True:  # the program's port field ends at 32767
        try:
            listener.bind(("127.0.0.1", random.randint(20000, 32767)))
            break
        except OSError:
            pass
    listener.listen()
    print("PORT", listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, mode), daemon=True).start()


if __name__ == "__main__":
    main()
