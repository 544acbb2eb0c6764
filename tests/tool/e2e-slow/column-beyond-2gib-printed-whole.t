A match 2.2 GB into a single line: the note's column is printed whole (it
was kept in 32 bits and came out as -2094967295), the caret stands under the
match, and the diagnostic copies the line once (it took 10.7 GB). The
script tests/tool/e2e/rle.py shows each run of 16 or more equal bytes as <COUNT x HEX>.
@@ run truncate -s 2200000000 big3 && printf BAD >> big3 && { trovex f.chk --input-file big3 -dump-input=never; echo "status $?"; } 2>&1 | python3 "$TROVEX_SOURCE_DIR/tests/tool/e2e/rle.py"
@@ file f.chk
CHECK-NOT: BAD
@@ stdout
f.chk:1:12: error: CHECK-NOT: excluded string found in input
CHECK-NOT: BAD
           ^
big3:1:2200000001: note: found here
<2200000000 x 00>BAD
<2200000000 x 20>^~~
status 1
