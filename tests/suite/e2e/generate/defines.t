-D NAME=VALUE writes each occurrence of VALUE as [[NAME]]; in a label,
which takes no variables, it becomes a block.
@@ file out.txt
compiling /tmp/work7/a.c
== /tmp/work7/a.c
wrote /tmp/work7/a.o
@@ run trovex-suite generate -DTMP=/tmp/work7 --label '^==' --input-file out.txt > c && trovex c -DTMP=/tmp/work7 --input-file out.txt && cat c
@@ stdout
CHECK: compiling [[TMP]]/a.c

CHECK-LABEL: == {{.+}}/a.c
CHECK-NEXT: wrote [[TMP]]/a.o
