The input and the check file may be FIFOs: both are read to their end.
@@ run mkfifo in.fifo chk.fifo; (cat in.txt > in.fifo &); (cat c.chk > chk.fifo &); trovex chk.fifo --input-file in.fifo; echo "pass $?"; (printf 'hello\n' > in.fifo &); trovex c.chk --input-file in.fifo 2>/dev/null; echo "fail $?"
@@ file c.chk
CHECK: hello
CHECK-NEXT: world
@@ file in.txt
hello
world
@@ stdout
pass 0
fail 1
