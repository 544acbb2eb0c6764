--dry-run prints a unified diff and writes nothing (status 0); --check writes
nothing and exits 1 when a file would change, 0 when none would.
@@ run unset CI; cp t.ll orig.ll; trovex-suite update --dry-run t.ll; echo "[$?]"; trovex-suite update --check t.ll; echo "[$?]"; cmp t.ll orig.ll && echo untouched; trovex-suite update t.ll >/dev/null; trovex-suite update --check t.ll; echo "[$?]"
@@ file out.txt
one
two
@@ file t.ll
# RUN: cat %S/out.txt | trovex %s
# CHECK: one
# CHECK-NEXT: three
@@ stdout escapes
--- a/t.ll
+++ b/t.ll
\x40@ -1,3 +1,3 @@
 # RUN: cat %S/out.txt | trovex %s
 # CHECK: one
-# CHECK-NEXT: three
+# CHECK-NEXT: two
t.ll: would be updated
1 would be updated, 0 unchanged, 0 failed
[0]
t.ll: would be updated
1 would be updated, 0 unchanged, 0 failed
[1]
untouched
t.ll: unchanged
0 would be updated, 1 unchanged, 0 failed
[0]
