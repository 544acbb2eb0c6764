A CHECK-NOT whose \W escape meets a line feed: the line-by-line search
used to miss the match and pass.
@@ run trovex c.chk --input-file in.txt --dump-input=never
@@ file c.chk
CHECK-NOT: foo{{\W}}bar
@@ file in.txt
foo
bar
@@ status 1
@@ stderr
c.chk:1:12: error: CHECK-NOT: excluded string found in input
CHECK-NOT: foo{{\W}}bar
           ^
in.txt:1:1: note: found here
foo
^~~
