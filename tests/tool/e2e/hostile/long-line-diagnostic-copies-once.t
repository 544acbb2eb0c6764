A diagnostic on a 40 MB line copies the line once: with the address space
limited to 130 MB the note, its line and its caret line come out in full
(the line used to be copied five times, which ran out of memory there). A
sanitizer build reserves more address space than any such limit allows, so
it runs without one. tests/tool/e2e/rle.py shows each run of 16 or more equal bytes as
<COUNT x HEX>.
The library hands the error text back as one string, which holds the
40 MB line and its caret line at once: more than the case's address-space
cap, so the run through the library (TROVEX_THROUGH_LIBRARY) skips it.
@@ skip-if-env TROVEX_THROUGH_LIBRARY
@@ run python3 -c "import sys; sys.stdout.write('a' * 40000000 + 'BAD\n')" > long.txt; limit=130000; grep -q __asan_init "$(command -v trovex)" && limit=unlimited; { (ulimit -v $limit; exec trovex f.chk --input-file long.txt -dump-input=never); echo "status $?"; } 2>&1 | python3 "$TROVEX_SOURCE_DIR/tests/tool/e2e/rle.py"
@@ file f.chk
CHECK-NOT: BAD
@@ stdout
f.chk:1:12: error: CHECK-NOT: excluded string found in input
CHECK-NOT: BAD
           ^
long.txt:1:40000001: note: found here
<40000000 x 61>BAD
<40000000 x 20>^~~
status 1
