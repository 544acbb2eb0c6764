--check-prefix names the prefix written; it is also the prefix escaped in
the text.
@@ run trovex-suite generate --check-prefix=OUT
@@ stdin
OUT: x
CHECK: y
@@ stdout
OUT: {{OUT}}: x
OUT-NEXT: CHECK: y
