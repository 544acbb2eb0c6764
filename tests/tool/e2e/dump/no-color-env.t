On a terminal colours are on by default; NO_COLOR set to anything but the
empty text turns them off, and -color (on the command line or in
TROVEX_OPTS) turns them back on. The count is of lines holding an escape.
@@ run for e in "" NO_COLOR= NO_COLOR=1 "NO_COLOR=1 TROVEX_OPTS=-color"; do env $e script -qec 'trovex t.check --input-file t.in' /dev/null | grep -c $'\e'; done; NO_COLOR=yes script -qec 'trovex t.check --input-file t.in -color' /dev/null | grep -c $'\e'
@@ env
TERM=xterm
@@ file t.check
CHECK: x
@@ file t.in
y
@@ stdout
10
10
0
10
10
