-check-prefixes splits at commas and adds to the -check-prefix list in
command-line order; -comment-prefixes replaces COM and RUN.
@@ run trovex none.check -check-prefixes=AA,BB -check-prefix=CC; trovex c.check -comment-prefixes=X,Y --input-file t.in && echo passed
@@ file none.check
nothing
@@ file c.check
X: CHECK: absent
RUN: CHECK: hello
@@ file t.in
hello
@@ stdout
passed
@@ stderr
error: no check strings found with prefixes 'AA:', 'BB:', 'CC:'
