Blocks that stand together follow the new output's order: a kept block moves
with its comments, a new block goes right after the block before it in the
output, and a block whose label matches nothing is removed with its comments
and reported.
@@ run unset CI; trovex-suite update --label '^define ' t.ll; echo "[$?]"; cat t.ll
@@ file out.txt
define @b() {
  ret i32 2
}
define @new() {
  ret i32 9
}
define @a() {
  ret i32 1
}
@@ file t.ll
; RUN: cat %S/out.txt | trovex %s

; The first function.
; CHECK-LABEL: define @a()
; CHECK: ret i32 {{[0-9]}}

; Gone from the output.
; CHECK-LABEL: define @old()
; CHECK-NEXT: ret void

; The second function.
; CHECK-LABEL: define @b()
; CHECK-NEXT: ret i32 7
@@ stdout
t.ll: updated
1 updated, 0 unchanged, 0 failed
[0]
; RUN: cat %S/out.txt | trovex %s
; trovex-suite: --label '^define '

; The second function.
; CHECK-LABEL: define @b() {
; CHECK-NEXT: ret i32 2
; CHECK-NEXT: }

; CHECK-LABEL: define @new() {
; CHECK-NEXT: ret i32 9
; CHECK-NEXT: }

; The first function.
; CHECK-LABEL: define @a()
; CHECK: ret i32 {{[0-9]}}
@@ stderr
t.ll: removed the block of '; CHECK-LABEL: define @old()' (line 8): it matches no block of the new output
