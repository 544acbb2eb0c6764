The first update with generation options records them on a comment line
after the RUN lines; a later update without options reuses them, and new
options replace the line. (A -D value in a label line is written as a
pattern: labels use no variables.)
@@ run unset CI; trovex-suite update --rules ir --label '^define ' -DNAME=@f t.ll; cat t.ll; echo 'define @f() {' > out.txt; echo '  %7 = load' >> out.txt; trovex-suite update t.ll; cat t.ll; trovex-suite update --mode=all --var 'N=[0-9]+' t.ll; cat t.ll
@@ file out.txt
define @f() {
  %3 = load
@@ file t.ll
; RUN: cat %S/out.txt | trovex %s
@@ stdout
t.ll: updated
1 updated, 0 unchanged, 0 failed
; RUN: cat %S/out.txt | trovex %s
; trovex-suite: --rules ir --label '^define ' -DNAME=@f

; CHECK-LABEL: define {{.+}}() {
; CHECK-NEXT: [[V_0:%[0-9]+]] = load
t.ll: unchanged
0 updated, 1 unchanged, 0 failed
; RUN: cat %S/out.txt | trovex %s
; trovex-suite: --rules ir --label '^define ' -DNAME=@f

; CHECK-LABEL: define {{.+}}() {
; CHECK-NEXT: [[V_0:%[0-9]+]] = load
t.ll: updated
1 updated, 0 unchanged, 0 failed
; RUN: cat %S/out.txt | trovex %s
; trovex-suite: --var 'N=[0-9]+'

; CHECK-LABEL: define {{.+}}() {
; CHECK-NEXT: %[[N_0:[0-9]+]] = load
