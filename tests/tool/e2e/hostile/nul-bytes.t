NUL bytes in the check file and the input are ordinary bytes: they match
themselves, and a mismatch after them still fails.
@@ run trovex c.chk --input-file good.txt; echo "good $?"; trovex c.chk --input-file bad.txt 2>/dev/null; echo "bad $?"
@@ file c.chk escapes
CHECK: a\0b
CHECK-NEXT: \0\0end
@@ file good.txt escapes
xa\0b
\0\0end
@@ file bad.txt escapes
xa\0b
\0end
@@ stdout
good 0
bad 1
