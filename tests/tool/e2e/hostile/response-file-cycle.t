Response files that include each other through a chain: a file already
being expanded stays as a word, which here is a second positional argument.
@@ run trovex c.chk @a.rsp
@@ file a.rsp
--allow-empty @b.rsp
@@ file b.rsp
-v @c.rsp
@@ file c.rsp
@a.rsp --input-file in.txt
@@ file c.chk
CHECK: x
@@ file in.txt
x
@@ status 1
@@ stderr
trovex: Too many positional arguments specified!
Can specify at most 1 positional arguments: See: trovex --help
