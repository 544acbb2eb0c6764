An expression searched line by line finds its line 2.2 GB into the input.
The window handed to the system's engine used to start at the text start,
with offsets beyond its 32-bit range: the run crashed. The window now starts
just before the line, so the offsets stay small and the match is reported.
@@ run truncate -s 2200000000 big2 && printf '\nBAD\n' >> big2 && trovex h.chk --input-file big2 -dump-input=never
@@ file h.chk
CHECK-NOT: {{B}}AD
@@ status 1
@@ stderr
h.chk:1:12: error: CHECK-NOT: excluded string found in input
CHECK-NOT: {{B}}AD
           ^
big2:2:1: note: found here
BAD
^~~
