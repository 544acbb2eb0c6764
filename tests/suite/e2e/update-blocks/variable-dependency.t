A kept block that uses a variable of a block that is regenerated (and so no
longer defines it) is regenerated too; a block that uses a variable of a
kept block stays.
@@ run unset CI; trovex-suite update t.ll; echo "[$?]"; cat t.ll
@@ file out.txt
globals:
  @g = 5
fn a:
  %3 = add 1
  ret 2
fn b:
  use @g
fn c:
  use %3
@@ file t.ll
; RUN: cat %S/out.txt | trovex %s
; CHECK-LABEL: globals:
; CHECK-NEXT: [[G:@[a-z]+]] = 5
; CHECK-LABEL: fn a:
; CHECK-NEXT: [[T:%[0-9]+]] = add 1
; CHECK-NEXT: ret 1
; CHECK-LABEL: fn b:
; CHECK-NEXT: use [[G]]
; CHECK-LABEL: fn c:
; CHECK-NEXT: use [[T]]
@@ stdout
t.ll: updated
1 updated, 0 unchanged, 0 failed
[0]
; RUN: cat %S/out.txt | trovex %s
; CHECK-LABEL: globals:
; CHECK-NEXT: [[G:@[a-z]+]] = 5
; CHECK-LABEL: fn a:
; CHECK-NEXT: %3 = add 1
; CHECK-NEXT: ret 2
; CHECK-LABEL: fn b:
; CHECK-NEXT: use [[G]]
; CHECK-LABEL: fn c:
; CHECK-NEXT: use %3
