#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Holds a virtual pointer on a wlroots compositor until killed.

  virtual_pointer.py WAYLAND_SOCKET_PATH

A headless compositor has no input devices, so its seat offers no pointer and
clients never see a click. This device gives the seat one; the compositor's
own cursor commands (swaymsg seat seat0 cursor ...) then reach the clients.
Speaks the wire protocol directly: no compiled helper, no protocol files.
"""
import os
import socket
import struct
import sys

DISPLAY_ID = 1


class Connection:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buffer = b""

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b""):
        self.sock.sendall(struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode) + payload)

    def events(self):
        while True:
            while len(self.buffer) >= 8:
                obj, word = struct.unpack_from("<II", self.buffer)
                size = word >> 16
                if len(self.buffer) < size:
                    break
                body, self.buffer = self.buffer[8:size], self.buffer[size:]
                yield obj, word & 0xFFFF, body
            data = self.sock.recv(65536)
            if not data:
                raise SystemExit("compositor closed the connection")
            self.buffer += data

    def roundtrip(self, on_event=lambda *_: None):
        callback = self.new_id()
        self.send(DISPLAY_ID, 0, struct.pack("<I", callback))  # wl_display.sync
        for obj, opcode, body in self.events():
            if obj == callback:
                return
            if obj == DISPLAY_ID and opcode == 0:  # wl_display.error
                raise SystemExit(f"protocol error: {string_at(body, 8)[0]}")
            on_event(obj, opcode, body)


def string(text):
    raw = text.encode() + b"\0"
    return struct.pack("<I", len(raw)) + raw + b"\0" * (-len(raw) % 4)


def string_at(body, offset):
    length, = struct.unpack_from("<I", body, offset)
    text = body[offset + 4: offset + 4 + length - 1].decode()
    return text, offset + 4 + length + (-length % 4)


def main():
    conn = Connection(sys.argv[1])
    registry = conn.new_id()
    conn.send(DISPLAY_ID, 1, struct.pack("<I", registry))  # wl_display.get_registry
    globals_ = {}

    def on_global(obj, opcode, body):
        if obj == registry and opcode == 0:
            name, = struct.unpack_from("<I", body)
            interface, offset = string_at(body, 4)
            version, = struct.unpack_from("<I", body, offset)
            globals_.setdefault(interface, (name, version))

    conn.roundtrip(on_global)
    manager_name = "zwlr_virtual_pointer_manager_v1"
    if manager_name not in globals_ or "wl_seat" not in globals_:
        raise SystemExit(f"the compositor offers no {manager_name}")

    def bind(interface, version):
        obj = conn.new_id()
        conn.send(registry, 0, struct.pack("<I", globals_[interface][0]) + string(interface)
                  + struct.pack("<II", version, obj))
        return obj

    seat = bind("wl_seat", 1)
    manager = bind(manager_name, 1)
    pointer = conn.new_id()
    conn.send(manager, 0, struct.pack("<II", seat, pointer))  # create_virtual_pointer
    conn.roundtrip()
    print("virtual pointer ready", flush=True)
    # Keep the device: it lives as long as this connection.
    for obj, opcode, body in conn.events():
        if obj == DISPLAY_ID and opcode == 0:
            raise SystemExit(f"protocol error: {string_at(body, 8)[0]}")


if __name__ == "__main__":
    main()
