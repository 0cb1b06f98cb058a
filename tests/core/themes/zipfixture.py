#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a zip the way another tool would, including hostile ones.

usage: zipfixture.py OUT.zip JSON

JSON is a list of entries, each an object with:
  name      stored name, written as given (no clean-up)
  data      text content, or
  zeros     that many zero bytes, or
  random    that many random bytes
  store     true for no compression (default deflate)
  mode      Unix st_mode stored in the external attributes (host Unix)
  dos       DOS attribute byte instead (host DOS, as Windows tools write)
  date      [y, m, d, H, M, S], local time
  declare   uncompressed size written into both headers instead of the real one
  corrupt   true to flip bytes in the middle of the compressed data
"""
import json
import os
import struct
import sys
import zipfile


def content(entry):
    if "zeros" in entry:
        return bytes(entry["zeros"])
    if "random" in entry:
        return os.urandom(entry["random"])
    return entry.get("data", "").encode()


def write(path, entries):
    with zipfile.ZipFile(path, "w") as archive:
        for entry in entries:
            info = zipfile.ZipInfo(entry["name"], tuple(entry.get("date", (2020, 1, 2, 3, 4, 6))))
            info.compress_type = zipfile.ZIP_STORED if entry.get("store") else zipfile.ZIP_DEFLATED
            if "dos" in entry:
                info.create_system = 0
                info.external_attr = entry["dos"]
            else:
                info.create_system = 3
                info.external_attr = entry.get("mode", 0o100644) << 16
            archive.writestr(info, content(entry))


def central_headers(data):
    end = data.rfind(b"PK\x05\x06")
    count, _, offset = struct.unpack_from("<HII", data, end + 10)
    for _ in range(count):
        name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, offset + 28)
        local = struct.unpack_from("<I", data, offset + 42)[0]
        yield offset, local, data[offset + 46:offset + 46 + name_len].decode()
        offset += 46 + name_len + extra_len + comment_len


def patch(path, entries):
    by_name = {e["name"]: e for e in entries}
    data = bytearray(open(path, "rb").read())
    for central, local, name in list(central_headers(data)):
        entry = by_name[name]
        if "declare" in entry:
            struct.pack_into("<I", data, central + 24, entry["declare"])
            struct.pack_into("<I", data, local + 22, entry["declare"])
        if entry.get("corrupt"):
            size = struct.unpack_from("<I", data, local + 18)[0]
            name_len, extra_len = struct.unpack_from("<HH", data, local + 26)
            start = local + 30 + name_len + extra_len
            for i in range(start + size // 2, min(start + size // 2 + 8, start + size)):
                data[i] ^= 0x55
    open(path, "wb").write(bytes(data))


def main():
    path, entries = sys.argv[1], json.loads(sys.argv[2])
    write(path, entries)
    patch(path, entries)


main()
