Bytes of 128 and above (UTF-8 and broken UTF-8 alike) match themselves in
fixed strings, regex blocks and captured variables.
@@ run trovex c.chk --input-file good.txt; echo "good $?"; trovex c.chk --input-file bad.txt 2>/dev/null; echo "bad $?"
@@ file c.chk escapes
CHECK: caf\xc3\xa9 [[X:\xff+]]
CHECK-NEXT: {{\x80.\xfe}} [[X]]
@@ file good.txt escapes
caf\xc3\xa9 \xff\xff
\x80\xc3\xfe \xff\xff
@@ file bad.txt escapes
caf\xc3\xa9 \xff\xff
\x80\xc3\xfe \xff
@@ stdout
good 0
bad 1
