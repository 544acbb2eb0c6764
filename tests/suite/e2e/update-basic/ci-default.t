With CI set (to anything but empty, 0 or false) update only checks; --write
writes anyway. CI=0 and CI=false write as usual.
@@ run CI=true trovex-suite update a.ll; echo "[$?]"; CI=yes trovex-suite update --write a.ll; echo "[$?]"; CI=0 trovex-suite update b.ll; CI=false trovex-suite update c.ll; CI= trovex-suite update d.ll; echo "[$?]"
@@ file out.txt
fresh
@@ file a.ll
; RUN: cat %S/out.txt | trovex %s
; CHECK: stale
@@ file b.ll
; RUN: cat %S/out.txt | trovex %s
; CHECK: stale
@@ file c.ll
; RUN: cat %S/out.txt | trovex %s
; CHECK: stale
@@ file d.ll
; RUN: cat %S/out.txt | trovex %s
; CHECK: stale
@@ stdout
a.ll: would be updated
1 would be updated, 0 unchanged, 0 failed
[1]
a.ll: updated
1 updated, 0 unchanged, 0 failed
[0]
b.ll: updated
1 updated, 0 unchanged, 0 failed
c.ll: updated
1 updated, 0 unchanged, 0 failed
d.ll: updated
1 updated, 0 unchanged, 0 failed
[0]
