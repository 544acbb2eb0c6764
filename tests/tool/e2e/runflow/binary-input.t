NUL bytes, bytes above 127 and lone CRs are ordinary text.
@@ run trovex t.check --input-file t.in -dump-input=always
@@ file t.check
CHECK: end
@@ file t.in escapes
\x00\xff\xfe\rmid\x00end
@@ stderr escapes

Input file: t.in
Check file: t.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
   1: \x00\xff\xfe\rmid\x00end \n>>>>>>
