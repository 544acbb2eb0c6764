A single input line of 50 MB: found text on it passes, an excluded text on
it fails (the dump of the line goes to a file).
@@ run python3 -c "import sys; sys.stdout.write('x' * 50000000 + ' needle tail')" > big.txt; trovex c.chk --input-file big.txt; echo "pass $?"; trovex not.chk --input-file big.txt 2>err.txt; echo "fail $?"; head -n 1 err.txt
@@ file c.chk
CHECK: needle
CHECK-SAME: tail
@@ file not.chk
CHECK-NOT: needle
@@ stdout
pass 0
fail 1
not.chk:1:12: error: CHECK-NOT: excluded string found in input
