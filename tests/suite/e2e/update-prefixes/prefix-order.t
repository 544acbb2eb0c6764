Where the order is free, lines of prefixes named by more runs come first,
then in RUN-line order; a prefix named by several runs is written with the
comment leader of the first RUN line naming it.
@@ run unset CI; trovex-suite update t.c; cat t.c
@@ file a.txt
head
ab
only a
tail
@@ file b.txt
head
ab
only b
tail
@@ file c.txt
head
only c
tail
@@ file t.c
// RUN: cat %S/a.txt | trovex --check-prefixes=CHECK,AB,A %s
//RUN: cat %S/b.txt | trovex --check-prefixes=CHECK,AB,B %s
// RUN: cat %S/c.txt | trovex --check-prefixes=CHECK,C %s
@@ stdout
t.c: updated
1 updated, 0 unchanged, 0 failed
// RUN: cat %S/a.txt | trovex --check-prefixes=CHECK,AB,A %s
//RUN: cat %S/b.txt | trovex --check-prefixes=CHECK,AB,B %s
// RUN: cat %S/c.txt | trovex --check-prefixes=CHECK,C %s

// CHECK: head
// AB-NEXT: ab
// A-NEXT: only a
//B-NEXT: only b
// C-NEXT: only c
// CHECK-NEXT: tail
