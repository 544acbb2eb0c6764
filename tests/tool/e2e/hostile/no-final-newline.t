Neither the check file nor the input needs a final line feed.
@@ run trovex c.chk --input-file in.txt; echo "good $?"; trovex bad.chk --input-file in.txt 2>/dev/null; echo "bad $?"
@@ file c.chk noeol
CHECK: first
CHECK-NEXT: last
@@ file bad.chk noeol
CHECK: last
CHECK-NEXT: more
@@ file in.txt noeol
first
last
@@ stdout
good 0
bad 1
