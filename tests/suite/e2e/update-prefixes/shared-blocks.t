Shared prefixes in LABEL blocks: a block that only one run's output has goes
under that run's prefix, label included; a later change in one run touches
only its lines, and without --label the file's LABEL lines cut each run's
output.
@@ run unset CI; trovex-suite update --label '^define' t.ll; cat t.ll; sed -i 's/ret 1/ret 5/' o0.txt; sed -i '/trovex-suite:/d' t.ll; trovex-suite update --dry-run t.ll
@@ file o0.txt
define @f() {
  %1 = alloca
  ret 0
}
define @g() {
  ret 1
}
@@ file o2.txt
define @f() {
  ret 0
}
define @g() {
  ret 2
}
define @h() {
  ret 3
}
@@ file t.ll
; RUN: cat %S/o0.txt | trovex --check-prefixes=CHECK,O0 %s
; RUN: cat %S/o2.txt | trovex --check-prefixes=CHECK,O2 %s
@@ stdout escapes
t.ll: updated
1 updated, 0 unchanged, 0 failed
; RUN: cat %S/o0.txt | trovex --check-prefixes=CHECK,O0 %s
; RUN: cat %S/o2.txt | trovex --check-prefixes=CHECK,O2 %s
; trovex-suite: --label ^define

; CHECK-LABEL: define @f() {
; O0-NEXT: %1 = alloca
; CHECK-NEXT: ret 0
; CHECK-NEXT: }

; CHECK-LABEL: define @g() {
; O0-NEXT: ret 1
; O2-NEXT: ret 2
; CHECK-NEXT: }

; O2-LABEL: define @h() {
; O2-NEXT: ret 3
; O2-NEXT: }
--- a/t.ll
+++ b/t.ll
\x40@ -7,7 +7,7 @@
 ; CHECK-NEXT: }
 
 ; CHECK-LABEL: define @g() {
-; O0-NEXT: ret 1
+; O0-NEXT: ret 5
 ; O2-NEXT: ret 2
 ; CHECK-NEXT: }
 
t.ll: would be updated
1 would be updated, 0 unchanged, 0 failed
