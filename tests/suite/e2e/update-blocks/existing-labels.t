Without --label (given or remembered) the output is cut at the lines that the
file's LABEL lines match, in order; each block keeps its LABEL line as it is
and the source code between the blocks stays.
@@ run unset CI; trovex-suite update t.c; echo "[$?]"; cat t.c
@@ file out.txt
preamble
fn one:
  body 1 new
fn two:
  body 2
@@ file t.c
// RUN: cat %S/out.txt | trovex %s
// CHECK: preamble
int x;
// CHECK-LABEL: {{^}}fn one
// CHECK-NEXT: body 1 old
int one();
// CHECK-LABEL: fn two
// CHECK-NEXT: {{.*}} 2
int two();
@@ stdout
t.c: updated
1 updated, 0 unchanged, 0 failed
[0]
// RUN: cat %S/out.txt | trovex %s
// CHECK: preamble
int x;
// CHECK-LABEL: {{^}}fn one
// CHECK-NEXT: body 1 new
int one();
// CHECK-LABEL: fn two
// CHECK-NEXT: {{.*}} 2
int two();
