When the stack limit is small and no thread with a large enough stack can be
made (here the address space is capped below its size), the run stops with
a clear error and status 2 instead of risking a crash; under the usual
stack limit the same run needs no such thread. The sanitizer runtime cannot
start under a capped address space, so its builds skip the case.
@@ skip-if-env ASAN_OPTIONS
@@ run (ulimit -v 6000; ulimit -s 256; trovex c.chk --input-file in.txt; echo "256 KiB $?"); (ulimit -v 6000; trovex c.chk --input-file in.txt; echo "default $?")
@@ file c.chk
CHECK: a
@@ file in.txt
a
@@ stdout
256 KiB 2
default 0
@@ stderr
Could not create a thread with a stack of 8192 KiB to run the check: Resource temporarily unavailable
