--strict-whitespace with --match-full-lines: every byte after the colon is
pattern, so the pattern follows the colon directly; trailing blanks go in a
block that no editor strips. The lines pass under the same options.
@@ file out.txt
  two  spaces	tab 
x

@@ run trovex-suite generate --strict-whitespace --match-full-lines --input-file out.txt > c && trovex c --strict-whitespace --match-full-lines --input-file out.txt && cat c
@@ stdout
CHECK:  two  spaces	tab{{ }}
CHECK-NEXT:x
CHECK-EMPTY:
