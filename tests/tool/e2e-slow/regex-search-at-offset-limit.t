A regular-expression search whose range ends exactly at the largest offset
the engine takes (2^31-1) was answered "no match" by the engine whatever the
text held: a text of exactly that size, a window whose line feed sits just
before that offset, and a check file of that size all passed falsely. tests/tool/e2e/rle.py shows each run of 16 or more equal
bytes as <COUNT x HEX>.
@@ run printf 'CHECK-NOT: {{BAD|QQQ}}\n' > r.chk; printf 'BAD\n' > whole; truncate -s 2147483647 whole; { trovex r.chk --input-file whole -dump-input=never; echo "whole $?"; } 2>&1 | python3 "$TROVEX_SOURCE_DIR/tests/tool/e2e/rle.py"; rm whole; printf 'BAD\n' > win; truncate -s 2147483646 win; printf '\n' >> win; truncate -s 2200000000 win; { trovex r.chk --input-file win -dump-input=never; echo "window $?"; } 2>&1 | python3 "$TROVEX_SOURCE_DIR/tests/tool/e2e/rle.py"; rm win; printf 'CHECK: nothing-there\n' > bigc; truncate -s 2147483647 bigc; printf 'hello\n' > ih; trovex bigc --input-file ih --implicit-check-not=zzz 2>&1 | head -n 1; echo "check file ${PIPESTATUS[0]}"
@@ stdout
r.chk:1:12: error: CHECK-NOT: excluded string found in input
CHECK-NOT: {{BAD|QQQ}}
           ^
whole:1:1: note: found here
BAD
^~~
whole 1
r.chk:1:12: error: CHECK-NOT: excluded string found in input
CHECK-NOT: {{BAD|QQQ}}
           ^
win:1:1: note: found here
BAD
^~~
window 1
bigc:1:8: error: CHECK: expected string not found in input
check file 1
