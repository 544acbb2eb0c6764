--ignore-case: a label whose text occurs earlier in another case is
anchored to its line start.
@@ file out.txt
call FOO()
foo()
  ret
@@ run trovex-suite generate --ignore-case --label '^foo' --input-file out.txt > c && trovex c --ignore-case --input-file out.txt && cat c
@@ stdout
CHECK: call FOO()

CHECK-LABEL: {{^}}foo()
CHECK-NEXT: ret
