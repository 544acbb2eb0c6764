Files updated in parallel are reported in the order given.
@@ run unset CI; trovex-suite update -j 3 a.ll b.ll c.ll d.ll; echo "[$?]"
@@ file out.txt
x
@@ file a.ll
; RUN: sleep 1; cat %S/out.txt | trovex %s
@@ file b.ll
; RUN: cat %S/out.txt | trovex %s
; CHECK: x
@@ file c.ll
; RUN: false | trovex %s
@@ file d.ll
; RUN: cat %S/out.txt | trovex %s
@@ stdout
a.ll: updated
b.ll: unchanged
c.ll: failed: RUN line 1 failed with status 1
d.ll: updated
2 updated, 1 unchanged, 1 failed
[2]
