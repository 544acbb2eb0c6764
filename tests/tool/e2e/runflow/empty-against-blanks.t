CHECK-EMPTY: wants a line with nothing on it: a line of blanks between two
matched lines is not empty, so the directive finds the empty line after the
last one, which is not the next line; status 1.
@@ run trovex t.check --input-file t.in
@@ file t.check
CHECK: a
CHECK-EMPTY:
CHECK-NEXT: b
@@ file t.in
a
  
b
@@ status 1
@@ stderr
t.check:2:13: error: CHECK-EMPTY: is not on the line after the previous match
CHECK-EMPTY:
            ^
t.in:4:1: note: 'next' match was here

^
t.in:1:2: note: previous match ended here
a
 ^
t.in:2:1: note: non-matching line after previous match is here
 
^

Input file: t.in
Check file: t.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
         1: a 
         2:   
         3: b 
         4: 
empty:2     ! error: match on wrong line
>>>>>>
