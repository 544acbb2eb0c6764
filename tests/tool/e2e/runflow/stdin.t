The input read from standard input is named <stdin> in messages and the
dump header.
@@ run trovex t.check
@@ file t.check
CHECK: b
CHECK-SAME: a
@@ stdin
a b
@@ status 1
@@ stderr
t.check:2:13: error: CHECK-SAME: expected string not found in input
CHECK-SAME: a
            ^
<stdin>:1:4: note: scanning from here
a b
   ^

Input file: <stdin>
Check file: t.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
        1: a b 
same:2        X error: no match found
>>>>>>
