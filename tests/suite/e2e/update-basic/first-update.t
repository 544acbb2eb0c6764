A file without checks gets them appended after a blank line; a second update
changes no byte, and the file passes under trovex itself.
@@ run unset CI; trovex-suite update t.ll; echo "[$?]"; cat t.ll; cp t.ll before; trovex-suite update t.ll; cmp before t.ll && trovex t.ll --input-file out.txt && echo same
@@ file out.txt
define i32 @f(i32 %x) {
  %1 = add i32 %x, 1

  ret i32 %1
}
@@ file t.ll
; RUN: cat %S/out.txt | trovex %s
; A comment that stays.
source line
@@ stdout
t.ll: updated
1 updated, 0 unchanged, 0 failed
[0]
; RUN: cat %S/out.txt | trovex %s
; A comment that stays.
source line

; CHECK: define i32 @f(i32 %x) {
; CHECK-NEXT: %1 = add i32 %x, 1
; CHECK-EMPTY:
; CHECK-NEXT: ret i32 %1
; CHECK-NEXT: }
t.ll: unchanged
0 updated, 1 unchanged, 0 failed
same
