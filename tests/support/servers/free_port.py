#!/usr/bin/env python3
"""Prints a free TCP port on 127.0.0.1 below 32768, as the program's port field ends at 32767."""
import random
import socket

while True:
    probe = socket.socket()
    try:
        probe.bind(("127.0.0.1", random.randint(20000, 32767)))
        break
    except OSError:
        probe.close()
print(probe.getsockname()[1])
