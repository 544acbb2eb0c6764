When source code stands between blocks and the output's order of them
changed, the reordering is reported and nothing changes.
@@ run unset CI; cp t.c orig.c; trovex-suite update --label '^fn ' t.c; echo "[$?]"; cmp t.c orig.c && echo untouched
@@ file out.txt
fn two
fn one
@@ file t.c
// RUN: cat %S/out.txt | trovex %s
// CHECK-LABEL: fn one
int one();
// CHECK-LABEL: fn two
int two();
@@ stdout
t.c: failed: the blocks' order changed and other text stands between them (line 3)
0 updated, 0 unchanged, 1 failed
[2]
untouched
