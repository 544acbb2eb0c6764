A check file of 2.2 GB once had its directives searched with offsets that
do not reach that far: none were found, and with an implicit NOT pattern
the run passed. A line too long to search is now a clear error with status
2, given by line number (the line itself is too long to show).
@@ run printf 'CHECK: nothing-there\n' > bigc; truncate -s 2200000000 bigc; trovex bigc --input-file ih --implicit-check-not=zzz; echo "status $?"; rm -f bigc
@@ file ih
hello
@@ stdout
status 2
@@ stderr
bigc:2: error: unable to search for directives: a line of 2199999979 bytes is longer than the 2147483646 bytes the regular-expression engine can search
