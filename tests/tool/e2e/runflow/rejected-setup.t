Status 2 before verification: a bad prefix, duplicate prefixes, a check
file without directives and a malformed directive. Nothing else follows.
@@ run trovex t.check -check-prefix=1A; trovex t.check -check-prefixes=A,A; trovex none.check --input-file t.in; trovex bad.check --input-file t.in; echo "last status $?"
@@ file t.check
CHECK: a
@@ file none.check
nothing here
@@ file bad.check
CHECK-NEXT-NOT: x
@@ file t.in
a
@@ stdout
last status 2
@@ stderr
error: supplied check prefix must start with a letter and contain only alphanumeric characters, hyphens, and underscores: '1A'
error: supplied check prefix must be unique among check and comment prefixes: 'A'
error: no check strings found with prefix 'CHECK:'
bad.check:1:7: error: unsupported -NOT combo on prefix 'CHECK'
CHECK-NEXT-NOT: x
      ^
