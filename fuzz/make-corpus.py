#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpus: the test tables' cases under a few stack paints."""
import os
import sys

CASES = [
    (b"hello world", b"ow"), (b"hello world", b"wo"), (b"hello world", b"xyz"),
    (b"hello world", b"w"), (b"", b"ab"), (b"hello world", b""),
    (b"xxbaaa", b"aaab"), (b"abc\xff", b"\xff\xfe"), (b"\x7f\x01\x81", b"\x81\xfe"),
    (b"hello", b"hello"), (b"hello", bytes(range(255, 0, -1)) * 2),
    (b"\x01ab\x80", b"\x80\x01"),
]
PAINTS = [b"", b"\x00", b"\xff", bytes((0x37 - i) & 0xFF for i in range(32))]

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
for i, (s, charset) in enumerate(CASES):
    for j, paint in enumerate(PAINTS):
        with open(os.path.join(out, f"case{i:02d}-paint{j}"), "wb") as f:
            f.write(bytes([len(paint)]) + paint + s + b"\0" + charset)
