Unreadable check file and input file: the names as written, the system text.
@@ run trovex nope.check; echo "status $?"; trovex t.check --input-file nope.in
@@ file t.check
CHECK: a
@@ status 2
@@ stdout
status 2
@@ stderr
Could not open check file 'nope.check': No such file or directory
Could not open input file 'nope.in': No such file or directory
