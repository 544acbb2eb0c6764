A CHECK whose \s escape matches a line feed: the line-by-line search used
to miss the match and fail. The match ends on the second line, so the NEXT
line is the third; the same with case folded.
@@ run trovex c.chk --input-file in.txt; echo "c $?"; trovex --ignore-case c.chk --input-file upper.txt; echo "folded $?"
@@ file c.chk
CHECK: foo{{\s}}bar
CHECK-NEXT: baz
@@ file in.txt
foo
bar
baz
@@ file upper.txt
FOO
Bar
baz
@@ stdout
c 0
folded 0
