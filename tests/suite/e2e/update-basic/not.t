A stage led by "not" passes when its command fails, and its output still
counts; a "not" command that succeeds is a failing command.
@@ run unset CI; trovex-suite update t.ll bad.ll; echo "[$?]"; cat t.ll
@@ file t.ll
; RUN: not sh -c 'echo "error: no such thing"; exit 1' | trovex %s
@@ file bad.ll
; RUN: not echo fine | trovex %s
@@ stdout
t.ll: updated
bad.ll: failed: RUN line 1 failed with status 1
1 updated, 0 unchanged, 1 failed
[2]
; RUN: not sh -c 'echo "error: no such thing"; exit 1' | trovex %s

; CHECK: error: no such thing
