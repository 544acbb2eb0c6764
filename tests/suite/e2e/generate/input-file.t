--input-file names the output; what is printed passes on it under trovex,
and writing twice gives the same bytes.
@@ file out.txt
alpha
beta
@@ run trovex-suite generate --input-file out.txt > a.check && trovex-suite generate --input-file out.txt > b.check && cmp a.check b.check && trovex a.check --input-file out.txt && cat a.check
@@ stdout
CHECK: alpha
CHECK-NEXT: beta
