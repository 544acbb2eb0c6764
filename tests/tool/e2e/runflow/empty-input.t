An empty input is refused without -allow-empty; the command line follows
(two blanks after the colon, program name first, TROVEX_OPTS words left out).
Standard input is named <stdin>.
@@ run trovex t.check --input-file empty.in; trovex t.check < /dev/null
@@ file t.check
CHECK-NOT: error
@@ file empty.in noeol
@@ env
TROVEX_OPTS=-v
@@ status 2
@@ stderr
Trovex error: 'empty.in' is empty.
Trovex command line:  trovex t.check --input-file empty.in
Trovex error: '<stdin>' is empty.
Trovex command line:  trovex t.check
