With -allow-empty an empty input goes on to verification.
@@ run trovex t.check --input-file empty.in -allow-empty && trovex p.check --input-file empty.in --allow-empty
@@ file t.check
CHECK-NOT: error
@@ file p.check
CHECK: something
@@ file empty.in noeol
@@ status 1
@@ stderr
p.check:1:8: error: CHECK: expected string not found in input
CHECK: something
       ^
empty.in:1:1: note: scanning from here

^

Input file: empty.in
Check file: p.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
         1: 
check:1     X error: no match found
>>>>>>
