The select function returns the wrong register: the NEXT directive fails
inside its LABEL block; the capture used is explained; one line of context.
@@ run trovex ir.check --input-file ir.out -D#LIMIT=100 -dump-input-context=1
@@ file ir.check
; RUN: compile -O2 %s | trovex %s
CHECK-LABEL: define i32 @add(
CHECK-NEXT:  entry:
CHECK-NEXT:    [[SUM:%[a-z0-9]+]] = add nsw i32 %a, %b
CHECK-NEXT:    ret i32 [[SUM]]

CHECK-LABEL: define i32 @select(
CHECK:         [[CMP:%.+]] = icmp sgt i32 %x, [[#LIMIT]]
CHECK-NEXT:    [[RES:%.+]] = select i1 [[CMP]], i32 [[#LIMIT]], i32 %x
CHECK-NEXT:    ret i32 [[RES]]
CHECK-NOT:     call
CHECK-LABEL: define void @loop(
CHECK-COUNT-2: br label
CHECK-EMPTY:
CHECK-NEXT:  exit:
@@ file ir.out
; ModuleID = 'test.c'
define i32 @add(i32 %a, i32 %b) {
entry:
  %sum = add nsw i32 %a, %b
  ret i32 %sum
}

define i32 @select(i32 %x) {
entry:
  %cmp = icmp sgt i32 %x, 100
  %res = select i1 %cmp, i32 100, i32 %x
  ret i32 %cmp
}

define void @loop() {
entry:
  br label %body
body:
  br label %body

exit:
  ret void
}
@@ status 1
@@ stderr
ir.check:10:13: error: CHECK-NEXT: expected string not found in input
CHECK-NEXT: ret i32 [[RES]]
            ^
ir.out:11:40: note: scanning from here
 %res = select i1 %cmp, i32 100, i32 %x
                                       ^
ir.out:11:40: note: with "RES" equal to "%res"
 %res = select i1 %cmp, i32 100, i32 %x
                                       ^
ir.out:12:2: note: possible intended match here
 ret i32 %cmp
 ^

Input file: ir.out
Check file: ir.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
           .
           .
           .
          10:  %cmp = icmp sgt i32 %x, 100 
          11:  %res = select i1 %cmp, i32 100, i32 %x 
next:10'0                                            X error: no match found
next:10'1                                              with "RES" equal to "%res"
          12:  ret i32 %cmp 
next:10'0     ~~~~~~~~~~~~~~
next:10'2      ?             possible intended match
          13: } 
next:10'0     ~~
           .
           .
           .
>>>>>>
