#!/usr/bin/env python3
# Copies standard input to standard output with every run of 16 or more
# equal bytes written as <COUNT x HEX>, so that gigabytes of output can be
# compared exactly in a few lines.
import re
import sys

RUNS = [re.compile(re.escape(bytes([b])) + b'+') for b in range(256)]
out = sys.stdout.buffer
byte, count = -1, 0


def flush():
    if count >= 16:
        out.write(b'<%d x %02x>' % (count, byte))
    elif count:
        out.write(bytes([byte]) * count)


while True:
    chunk = sys.stdin.buffer.read(1 << 20)
    if not chunk:
        break
    at = 0
    while at < len(chunk):
        end = RUNS[chunk[at]].match(chunk, at).end()
        if chunk[at] == byte:
            count += end - at
        else:
            flush()
            byte, count = chunk[at], end - at
        at = end
flush()
