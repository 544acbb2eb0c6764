A misspelt directive is text to trovex, so the check passes while checking
less than it says; lint reports each such word with a caret at its prefix
and the directive within reach, if any. Valid directives stay quiet.
@@ run trovex t.check --input-file out.txt && echo "trovex passes"; trovex-suite lint t.check
@@ file t.check
; CHECK-LABEL: main
; CHECK-NXT: never
; CHECK: one
; CHECK-next: two
;    CHECK-NOTT: three
; CHECK : four
; CHECK-LABEL-NOT: five
; CHECK-SAME{LITERAL}: [[ok]]
(CHECK-DGA: x)
; CHECK-EMPTY:
@@ file out.txt
main
one [[ok]]

@@ status 1
@@ stdout
trovex passes
t.check:2:3: error: 'CHECK-NXT:' looks like a directive of prefix 'CHECK' but is read as plain text; did you mean 'CHECK-NEXT:'?
; CHECK-NXT: never
  ^
t.check:4:3: error: 'CHECK-next:' looks like a directive of prefix 'CHECK' but is read as plain text; did you mean 'CHECK-NEXT:'?
; CHECK-next: two
  ^
t.check:5:6: error: 'CHECK-NOTT:' looks like a directive of prefix 'CHECK' but is read as plain text; did you mean 'CHECK-NOT:'?
;    CHECK-NOTT: three
     ^
t.check:6:3: error: 'CHECK :' looks like a directive of prefix 'CHECK' but is read as plain text; did you mean 'CHECK:'?
; CHECK : four
  ^
t.check:7:3: error: 'CHECK-LABEL-NOT:' looks like a directive of prefix 'CHECK' but is read as plain text
; CHECK-LABEL-NOT: five
  ^
t.check:9:2: error: 'CHECK-DGA:' looks like a directive of prefix 'CHECK' but is read as plain text; did you mean 'CHECK-DAG:'?
(CHECK-DGA: x)
 ^
