Two RUN lines with a shared prefix: lines both outputs have go under CHECK,
the others under each run's own prefix, in an order that keeps each run's
lines in order (shared lines first where the order is free).
@@ run unset CI; trovex-suite update t.ll; echo "[$?]"; cat t.ll; trovex --check-prefixes=CHECK,O0 t.ll --input-file o0.txt && trovex --check-prefixes=CHECK,O2 t.ll --input-file o2.txt && echo both-pass; cp t.ll before; trovex-suite update t.ll; cmp t.ll before && echo same
@@ file o0.txt
define @f() {
  %1 = alloca i32
  store i32 0, ptr %1
  %2 = load i32, ptr %1
  ret i32 %2
}
@@ file o2.txt
define @f() {
  ret i32 0
}
@@ file t.ll
; RUN: cat %S/o0.txt | trovex --check-prefixes=CHECK,O0 %s
; RUN: cat %S/o2.txt | trovex --check-prefixes=CHECK,O2 %s
@@ stdout
t.ll: updated
1 updated, 0 unchanged, 0 failed
[0]
; RUN: cat %S/o0.txt | trovex --check-prefixes=CHECK,O0 %s
; RUN: cat %S/o2.txt | trovex --check-prefixes=CHECK,O2 %s

; CHECK: define @f() {
; O0-NEXT: %1 = alloca i32
; O0-NEXT: store i32 0, ptr %1
; O0-NEXT: %2 = load i32, ptr %1
; O0-NEXT: ret i32 %2
; O2-NEXT: ret i32 0
; CHECK-NEXT: }
both-pass
t.ll: unchanged
0 updated, 1 unchanged, 0 failed
same
