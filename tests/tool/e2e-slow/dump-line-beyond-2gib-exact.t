The input dump of a 2.2 GB line with an excluded match at its end: the
line and its marker line (label, 2.2e9 columns of spaces, "!~~" and the
note) come out exact. The dump reaches its stream in blocks, so neither line
is gathered in memory. tests/tool/e2e/rle.py shows each run of 16 or more equal bytes as
<COUNT x HEX>.
@@ run truncate -s 2200000000 big3 && printf BAD >> big3 && { trovex f.chk --input-file big3; echo "status $?"; } 2>&1 | python3 "$TROVEX_SOURCE_DIR/tests/tool/e2e/rle.py"
@@ file f.chk
CHECK-NOT: BAD
@@ stdout
f.chk:1:12: error: CHECK-NOT: excluded string found in input
CHECK-NOT: BAD
           ^
big3:1:2200000001: note: found here
<2200000000 x 00>BAD
<2200000000 x 20>^~~

Input file: big3
Check file: f.chk

-dump-input=help explains the following input dump.

Input was:
<<<<<<
       1: <2200000000 x 00>BAD
not:1<2200000005 x 20>!~~ error: no match expected
>>>>>>
status 1
