With context 0, a hidden stretch of at most three output lines is printed
as it is (an ellipsis would not be shorter); longer ones collapse.
@@ run trovex t.check --input-file t.in -dump-input-context=0
@@ file t.check
CHECK: c
CHECK-SAME: x
@@ file t.in
a
b
c
d
e
f
g
@@ status 1
@@ stderr
t.check:2:13: error: CHECK-SAME: expected string not found in input
CHECK-SAME: x
            ^
t.in:3:2: note: scanning from here
c
 ^

Input file: t.in
Check file: t.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
        1: a 
        2: b 
        3: c 
same:2      X error: no match found
        .
        .
        .
>>>>>>
