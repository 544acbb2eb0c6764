%s, %S, %t (its folder exists), %% and --subst names; an unknown %x is an
error that names it and changes nothing.
@@ run unset CI; trovex-suite update --subst %gen=cat --subst '%greet=echo hi' t.ll; echo "[$?]"; cat t.ll; cp bad.ll orig.ll; trovex-suite update bad.ll; echo "[$?]"; cmp bad.ll orig.ll && echo untouched; trovex-suite update --subst nonsense bad.ll; echo "[$?]"
@@ file out.txt
from the file
@@ file t.ll
; RUN: echo made > %t.txt
; RUN: %gen %S/out.txt %t.txt | trovex %s
; RUN: %greet 100%% | trovex --check-prefix=HI %s
; RUN: test -f %s && test -d $(dirname %t) && basename %s | trovex --check-prefix=NAME %s
@@ file bad.ll
; RUN: printf '%d\n' 5 | trovex %s
; CHECK: 5
@@ stdout
t.ll: updated
1 updated, 0 unchanged, 0 failed
[0]
; RUN: echo made > %t.txt
; RUN: %gen %S/out.txt %t.txt | trovex %s
; RUN: %greet 100%% | trovex --check-prefix=HI %s
; RUN: test -f %s && test -d $(dirname %t) && basename %s | trovex --check-prefix=NAME %s

; CHECK: from the file
; CHECK-NEXT: made
; HI: hi 100%
; NAME: t.ll
bad.ll: failed: unknown substitution '%d' in RUN line 1
0 updated, 0 unchanged, 1 failed
[2]
untouched
bad.ll: failed: malformed --subst 'nonsense' (%NAME=VALUE)
0 updated, 0 unchanged, 1 failed
[2]
