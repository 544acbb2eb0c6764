A NEXT directive whose pattern is missing: the error, its notes, the dump
header and the dump filtered to error lines; status 1.
@@ run trovex t.check --input-file t.in
@@ file t.check
CHECK: hello
CHECK-NEXT: world
@@ file t.in
hello
there
@@ status 1
@@ stderr
t.check:2:13: error: CHECK-NEXT: expected string not found in input
CHECK-NEXT: world
            ^
t.in:1:6: note: scanning from here
hello
     ^
t.in:2:2: note: possible intended match here
there
 ^

Input file: t.in
Check file: t.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
          1: hello 
next:2'0          X error: no match found
          2: there 
next:2'0     ~~~~~~
next:2'1      ?     possible intended match
>>>>>>
