Text that the check language would read as syntax matches literally: the
LITERAL modifier on a line without captures, {{...}} blocks otherwise, a
trailing backslash, and prefixes that would read as directives.
@@ file out.txt
a [[b]] {{c}} [[#N+1]]
%1 [[x]]
ends with \
CHECK: not a directive
; RUN: nor this
XCHECK: but this is fine
@@ run trovex-suite generate --rules ir --input-file out.txt > c && trovex c --input-file out.txt && cat c
@@ stdout
CHECK{LITERAL}: a [[b]] {{c}} [[#N+1]]
CHECK-NEXT: [[V_0:%[0-9]+]] {{\[\[}}x]]
CHECK-NEXT: ends with {{\\}}
CHECK-NEXT: {{CHECK}}: not a directive
CHECK-NEXT: ; {{RUN}}: nor this
CHECK-NEXT: XCHECK: but this is fine
