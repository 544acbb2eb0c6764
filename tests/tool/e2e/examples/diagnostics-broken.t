The diagnostics example catches a warning reported on the wrong line and
a second error.
@@ run cd "$TROVEX_SOURCE_DIR/examples" && sed -e "s/:31:12:/:30:12:/" -e "s/ note: / error: /" diagnostics.txt | trovex diagnostics.c -DFILE=diagnostics.c --dump-input=never
@@ status 1
@@ stderr
diagnostics.c:28:12: error: CHECK: expected string not found in input
 /* CHECK: [[FILE]]:[[#@LINE+3]]:12: warning: left shift count >= width of type
           ^
<stdin>:15:49: note: scanning from here
diagnostics.c:23:7: warning: unused variable 'x' [-Wunused-variable]
                                                ^
<stdin>:15:49: note: with "FILE" equal to "diagnostics\\.c"
diagnostics.c:23:7: warning: unused variable 'x' [-Wunused-variable]
                                                ^
<stdin>:15:49: note: with "@LINE+3" equal to "31"
diagnostics.c:23:7: warning: unused variable 'x' [-Wunused-variable]
                                                ^
<stdin>:19:16: note: possible intended match here
diagnostics.c:30:12: warning: left shift count >= width of type [-Wshift-count-overflow]
               ^
