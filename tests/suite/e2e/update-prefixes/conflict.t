Three runs where a line is common to the first two but no prefix is named by
exactly those two: the conflict is reported with the RUN lines, the line and
its position, and the file is left alone.
@@ run unset CI; cp t.ll orig.ll; trovex-suite update t.ll; echo "[$?]"; cmp t.ll orig.ll && echo untouched
@@ file a.txt
same
@@ file b.txt
other
@@ file t.ll
; RUN: cat %S/a.txt | trovex --check-prefixes=CHECK,A %s
; RUN: cat %S/a.txt | trovex --check-prefixes=CHECK,B %s
; RUN: cat %S/b.txt | trovex --check-prefixes=CHECK,C %s
@@ stdout
t.ll: failed: prefix conflict: the line 'PREFIX: same' (position 1) is common to the RUN lines at lines 1, 2, and no prefix is named by exactly those
0 updated, 0 unchanged, 1 failed
[2]
untouched
