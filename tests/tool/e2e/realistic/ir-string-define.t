A string definition (-DLIMIT) does not define the numeric variable used
by [[#LIMIT]]: a pattern error, recorded as an invalid pattern in the dump.
@@ run trovex ir.check --input-file ir.out -DLIMIT=100 -dump-input-context=0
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
  ret i32 %res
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
ir.check:8:42: error: undefined variable: LIMIT
CHECK: [[CMP:%.+]] = icmp sgt i32 %x, [[#LIMIT]]
                                         ^~~~~
ir.out:10:2: note: possible intended match here
 %cmp = icmp sgt i32 %x, 100
 ^

Input file: ir.out
Check file: ir.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
           .
           .
           .
           8: define i32 @select(i32 %x) { 
check:8'0                        X~~~~~~~~~ error: match failed for invalid pattern
check:8'1                        X~~~~~~~~~ undefined variable: LIMIT
           9: entry: 
check:8'0     ~~~~~~~
check:8'1     ~~~~~~~
          10:  %cmp = icmp sgt i32 %x, 100 
check:8'0     ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
check:8'1     ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
check:8'2      ?                            possible intended match
           .
           .
           .
>>>>>>
