With -dump-input=never a failing run prints only the diagnostics.
@@ run trovex t.check --input-file t.in -dump-input=never
@@ file t.check
CHECK: missing
@@ file t.in
present
@@ status 1
@@ stderr
t.check:1:8: error: CHECK: expected string not found in input
CHECK: missing
       ^
t.in:1:1: note: scanning from here
present
^
