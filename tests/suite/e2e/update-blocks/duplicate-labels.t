Blocks whose LABEL lines match the same output lines pair in order: only the
second changed (its new label is anchored, as the text occurs earlier).
@@ run unset CI; trovex-suite update --label '^section' t.ll; echo "[$?]"; cat t.ll
@@ file out.txt
section
  one
section
  two new
section
  three
@@ file t.ll
; RUN: cat %S/out.txt | trovex %s
; CHECK-LABEL: section
; CHECK-NEXT: one
; CHECK-LABEL: section
; CHECK-NEXT: two old
; CHECK-LABEL: section
; CHECK-NEXT: three
@@ stdout
t.ll: updated
1 updated, 0 unchanged, 0 failed
[0]
; RUN: cat %S/out.txt | trovex %s
; trovex-suite: --label ^section
; CHECK-LABEL: section
; CHECK-NEXT: one
; CHECK-LABEL: {{^}}section{{$}}
; CHECK-NEXT: two new
; CHECK-LABEL: section
; CHECK-NEXT: three
