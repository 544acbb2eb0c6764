A carriage return that is not followed by a line feed stays in the text and
counts as a line break for the line rules; CR LF is one line end.
@@ run trovex c.chk --input-file cr.txt; echo "cr $?"; trovex c.chk --input-file crlf.txt; echo "crlf $?"; trovex same.chk --input-file cr.txt 2>/dev/null; echo "same $?"
@@ file c.chk
CHECK: one
CHECK-NEXT: two
CHECK-NEXT: three
@@ file same.chk
CHECK: one
CHECK-SAME: two
@@ file cr.txt escapes noeol
one\rtwo\rthree\r
@@ file crlf.txt escapes noeol
one\r\ntwo\r\nthree\r\n
@@ stdout
cr 0
crlf 0
same 1
