The failing example, run as scripts/trovex runs it without arguments:
diagnostics, then the annotated dump; status 1.
@@ run cd "$TROVEX_SOURCE_DIR" && trovex examples/failing.check --input-file examples/failing.out
@@ status 1
@@ stderr
examples/failing.check:10:13: error: CHECK-NEXT: expected string not found in input
CHECK-NEXT: ret i32 [[B]]
            ^
examples/failing.out:10:25: note: scanning from here
 %1 = mul nsw i32 %0, %x
                        ^
examples/failing.out:10:25: note: with "B" equal to "%1"
 %1 = mul nsw i32 %0, %x
                        ^
examples/failing.out:11:2: note: possible intended match here
 ret i32 %0
 ^

Input file: examples/failing.out
Check file: examples/failing.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
           .
           .
           .
           5: } 
           6:  
           7: define i32 @cube(i32 %x) { 
           8: entry: 
           9:  %0 = mul nsw i32 %x, %x 
          10:  %1 = mul nsw i32 %0, %x 
next:10'0                             X error: no match found
next:10'1                               with "B" equal to "%1"
          11:  ret i32 %0 
next:10'0     ~~~~~~~~~~~~
next:10'2      ?           possible intended match
          12: } 
next:10'0     ~~
>>>>>>
