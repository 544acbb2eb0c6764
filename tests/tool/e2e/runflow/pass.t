Every directive holds: status 0 and nothing printed.
@@ run trovex t.check --input-file t.in
@@ file t.check
CHECK: hello
CHECK-NEXT: world
@@ file t.in
hello
world
