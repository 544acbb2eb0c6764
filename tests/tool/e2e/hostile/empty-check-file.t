An empty check file holds no directive: the run cannot start.
@@ run trovex empty.chk --input-file in.txt
@@ file empty.chk
@@ file in.txt
text
@@ status 2
@@ stderr
error: no check strings found with prefix 'CHECK:'
