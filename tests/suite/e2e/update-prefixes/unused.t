When both outputs are the same, the runs' own prefixes get no lines: that is
reported and nothing changes, unless --allow-unused is given, which adds
--allow-unused-prefixes to those RUN lines' trovex stage.
@@ run unset CI; cp t.ll orig.ll; trovex-suite update t.ll; echo "[$?]"; cmp t.ll orig.ll && echo untouched; trovex-suite update --allow-unused t.ll; echo "[$?]"; cat t.ll; trovex-suite update t.ll
@@ file a.txt
same
@@ file t.ll
; RUN: cat %S/a.txt | trovex --check-prefixes=CHECK,A %s
; RUN: cat %S/a.txt \
; RUN:   | trovex --check-prefixes=CHECK,B %s
; RUN: cat %S/a.txt | trovex --check-prefixes=CHECK,C --allow-unused-prefixes %s
@@ stdout
t.ll: failed: prefix 'A' of the RUN line at line 1 would have no check lines (--allow-unused lets update add --allow-unused-prefixes to it)
0 updated, 0 unchanged, 1 failed
[2]
untouched
t.ll: updated
1 updated, 0 unchanged, 0 failed
[0]
; RUN: cat %S/a.txt | trovex --allow-unused-prefixes --check-prefixes=CHECK,A %s
; RUN: cat %S/a.txt \
; RUN:   | trovex --allow-unused-prefixes --check-prefixes=CHECK,B %s
; RUN: cat %S/a.txt | trovex --check-prefixes=CHECK,C --allow-unused-prefixes %s

; CHECK: same
t.ll: unchanged
0 updated, 1 unchanged, 0 failed
