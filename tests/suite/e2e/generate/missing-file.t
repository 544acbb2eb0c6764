An input file that cannot be read.
@@ run trovex-suite generate --input-file nope.txt
@@ status 2
@@ stderr
trovex-suite: cannot read 'nope.txt': No such file or directory
