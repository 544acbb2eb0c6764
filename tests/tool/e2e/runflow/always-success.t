-dump-input=always prints the dump of a successful run (filter all) and
keeps status 0.
@@ run trovex t.check --input-file t.in -dump-input=always
@@ file t.check
CHECK: two
@@ file t.in
one
two
@@ stderr

Input file: t.in
Check file: t.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
   1: one 
   2: two 
>>>>>>
