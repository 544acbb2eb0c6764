A command that runs past --timeout is stopped and reported.
@@ run unset CI; trovex-suite update --timeout 1 t.ll; echo "[$?]"
@@ file t.ll
; RUN: sleep 20 | trovex %s
; CHECK: x
@@ stdout
t.ll: failed: RUN line 1 timed out after 1 s
0 updated, 0 unchanged, 1 failed
[2]
