A match 2.2 GB into a single line: the note's column is printed whole (it
was kept in 32 bits and came out as -2094967295), the caret stands under the
match, and the diagnostic copies the line once (it took 10.7 GB). rle.py
shows each run of 16 or more equal bytes as <COUNT x HEX>.
@@ run truncate -s 2200000000 big3 && printf BAD >> big3 && { trovex f.chk --input-file big3 -dump-input=never; echo "status $?"; } 2>&1 | python3 rle.py
@@ file f.chk
CHECK-NOT: BAD
@@ file rle.py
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
@@ stdout
f.chk:1:12: error: CHECK-NOT: excluded string found in input
CHECK-NOT: BAD
           ^
big3:1:2200000001: note: found here
<2200000000 x 00>BAD
<2200000000 x 20>^~~
status 1
