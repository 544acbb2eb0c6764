A RUN command that fails changes nothing in its file; the report gives its
status and the last lines of its standard error. Other files are still
updated, and the run ends with status 2.
@@ run unset CI; cp bad.ll orig.ll; trovex-suite update -j 1 bad.ll good.ll; echo "[$?]"; cmp bad.ll orig.ll && echo untouched
@@ file out.txt
fresh
@@ file bad.ll
; RUN: sh -c 'for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo "line $i" >&2; done; exit 3' | trovex %s
; CHECK: stale
@@ file good.ll
; RUN: cat %S/out.txt | trovex %s
; CHECK: stale
@@ stdout
bad.ll: failed: RUN line 1 failed with status 3
good.ll: updated
1 updated, 0 unchanged, 1 failed
[2]
untouched
@@ stderr
bad.ll: line 3
bad.ll: line 4
bad.ll: line 5
bad.ll: line 6
bad.ll: line 7
bad.ll: line 8
bad.ll: line 9
bad.ll: line 10
bad.ll: line 11
bad.ll: line 12
