--enable-var-scope clears local variables at each label, -D ones too: past
the first label a local -D value is written out, a global ($) one is not.
@@ file out.txt
in /w/1
f:
in /w/1 /g
@@ run trovex-suite generate --enable-var-scope -DW=/w/1 '-D$G=/g' --label ':$' --input-file out.txt > c && trovex c --enable-var-scope -DW=/w/1 '-D$G=/g' --input-file out.txt && cat c
@@ stdout
CHECK: in [[W]]

CHECK-LABEL: f:
CHECK-NEXT: in /w/1 [[$G]]
