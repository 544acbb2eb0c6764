Optimized IR of three functions: LABEL blocks, NEXT chains, captured
registers, a numeric -D definition, COUNT, EMPTY and NOT. All hold.
@@ run trovex ir.check --input-file ir.out -D#LIMIT=100 && echo passed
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
@@ stdout
passed
