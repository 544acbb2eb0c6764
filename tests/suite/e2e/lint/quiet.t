Words that only resemble directives, valid directives and the text of
patterns and comment lines are not reported: status 0 and no output.
@@ run trovex-suite lint t.check && echo clean
@@ file t.check
CHECKS: plural
CHECKSUM: 0x1234
XCHECK-FOO: inside a word
FOO-CHECK-NXT: inside a word
CHECK-FOO without a colon
check: lower case
CHECK_NXT: underscore
CHECK: a CHECK-NXT: inside a pattern
CHECK-NEXT: b
CHECK-SAME: c
CHECK-NOT: d
CHECK-DAG: e
CHECK-LABEL: f
CHECK-EMPTY:
CHECK-COUNT-2: g
CHECK{LITERAL}: [[h]]
CHECK-NEXT{ LITERAL }: i
COM: CHECK-NXT: a comment
RUN: echo CHECK : a comment
@@ stdout
clean
