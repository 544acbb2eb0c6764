Under a small stack limit the check runs on a thread of its own. A crash
report from there (here: SIGQUIT sent to the process while the input is
read from a pipe) is the same as from the main thread, with the request,
the stack dump and the program arguments.
The case sends a signal to see the crash report, which the program on the
library does not give in the same words (the library cannot see the
process's signals): TROVEX_THROUGH_LIBRARY skips it there.
@@ skip-if-env TROVEX_THROUGH_LIBRARY
@@ run mkfifo fifo; for s in 256 default; do (if [ $s != default ]; then ulimit -s $s; fi; exec trovex c.chk --input-file fifo 2>err.txt) & pid=$!; exec 3>fifo; kill -QUIT $pid; { wait $pid; } 2>/dev/null; echo "$s $?"; exec 3>&-; head -n 3 err.txt | sed 's|to .* and|to URL and|'; done
@@ env
ZORVAN_DISABLE_SYMBOLIZATION=1
@@ file c.chk
CHECK: a
@@ stdout
256 131
PLEASE submit a bug report to URL and include the crash backtrace.
Stack dump:
0.	Program arguments: trovex c.chk --input-file fifo
default 131
PLEASE submit a bug report to URL and include the crash backtrace.
Stack dump:
0.	Program arguments: trovex c.chk --input-file fifo
