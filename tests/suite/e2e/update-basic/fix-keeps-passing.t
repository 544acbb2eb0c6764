Fix mode (the default) keeps a block that still passes, hand-written patterns
and all, and regenerates only the block that fails; --mode=all regenerates
every block.
@@ run unset CI; cp t.ll orig.ll; trovex-suite update t.ll; echo "[$?]"; cat t.ll; trovex-suite update --mode=all orig.ll; diff t.ll orig.ll; true
@@ file out.txt
define @f() {
  ret i32 42
}
define @g() {
  ret i32 8
}
@@ file t.ll
; RUN: cat %S/out.txt | trovex %s

; CHECK-LABEL: define @f()
; CHECK:   ret i32 {{[0-9]+}}

; CHECK-LABEL: define @g()
; CHECK-NEXT: ret i32 7
; CHECK-NEXT: }
@@ stdout
t.ll: updated
1 updated, 0 unchanged, 0 failed
[0]
; RUN: cat %S/out.txt | trovex %s

; CHECK-LABEL: define @f()
; CHECK:   ret i32 {{[0-9]+}}

; CHECK-LABEL: define @g()
; CHECK-NEXT: ret i32 8
; CHECK-NEXT: }
orig.ll: updated
1 updated, 0 unchanged, 0 failed
4c4,5
< ; CHECK:   ret i32 {{[0-9]+}}
---
> ; CHECK-NEXT: ret i32 42
> ; CHECK-NEXT: }
