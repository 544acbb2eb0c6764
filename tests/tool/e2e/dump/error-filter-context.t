The default filter (error) selects the lines where error annotations start,
plus context; the largest -dump-input-context wins; longer hidden stretches
become an ellipsis of three dots aligned with the line numbers.
@@ run seq -f 'line%g' 30 > t.in; trovex t.check --input-file t.in -dump-input-context=2 -dump-input-context=3
@@ file t.check
CHECK: line14
CHECK-NEXT: nope
@@ status 1
@@ stderr
t.check:2:13: error: CHECK-NEXT: expected string not found in input
CHECK-NEXT: nope
            ^
t.in:14:7: note: scanning from here
line14
      ^
t.in:15:1: note: possible intended match here
line15
^

Input file: t.in
Check file: t.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
          .
          .
          .
         11: line11 
         12: line12 
         13: line13 
         14: line14 
next:2'0           X error: no match found
         15: line15 
next:2'0     ~~~~~~~
next:2'1     ?       possible intended match
         16: line16 
next:2'0     ~~~~~~~
         17: line17 
next:2'0     ~~~~~~~
         18: line18 
next:2'0     ~~~~~~~
          .
          .
          .
>>>>>>
