A file whose RUN line reads the file itself, with checks that quote its line
numbers: writing the checks moves the lines, so update runs again until the
output settles (here on the third round).
@@ run unset CI; trovex-suite update t.c; echo "[$?]"; cat t.c; trovex-suite update t.c
@@ file t.c
// RUN: awk '/^int /{print NR": "$0}' %s | trovex %s
// CHECK: 9: int a;
int a;
int b;
@@ stdout
t.c: updated
1 updated, 0 unchanged, 0 failed
[0]
// RUN: awk '/^int /{print NR": "$0}' %s | trovex %s
// CHECK: 4: int a;
// CHECK-NEXT: 5: int b;
int a;
int b;
t.c: unchanged
0 updated, 1 unchanged, 0 failed
