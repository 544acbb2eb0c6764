--check-prefix replaces the prefixes looked for (several may be given);
--comment-prefixes the prefixes of the lines not examined. The longest
prefix that matches at a place is the checker's, so a directive of a
shorter one can be hidden by a longer one.
@@ run trovex-suite lint --check-prefix=FOO --check-prefix FOO-BAR --comment-prefixes=NOTE,TODO t.check
@@ file t.check
FOO: a
FOO-BAR-NEXT: b
FOO-BAR-NXT: c
FOO-BA: d
FOO-BAR: e
CHECK-NXT: not a prefix of this run
NOTE: FOO-NXT: in a comment
TODO: FOO-NXT: in a comment
COM: FOO-NXT: not a comment line any more
FOO-BAR-LABEL: f
FOO-BARLABEL: g
FOO-BARRY: h
@@ status 1
@@ stdout
t.check:3:1: error: 'FOO-BAR-NXT:' looks like a directive of prefix 'FOO-BAR' but is read as plain text; did you mean 'FOO-BAR-NEXT:'?
FOO-BAR-NXT: c
^
t.check:4:1: error: 'FOO-BA:' looks like a directive of prefix 'FOO' but is read as plain text; did you mean 'FOO-BAR:'?
FOO-BA: d
^
t.check:9:6: error: 'FOO-NXT:' looks like a directive of prefix 'FOO' but is read as plain text; did you mean 'FOO-NEXT:'?
COM: FOO-NXT: not a comment line any more
     ^
t.check:11:1: error: 'FOO-BARLABEL:' looks like a directive of prefix 'FOO' but is read as plain text; did you mean 'FOO-BAR-LABEL:'?
FOO-BARLABEL: g
^
t.check:12:1: error: 'FOO-BARRY:' looks like a directive of prefix 'FOO' but is read as plain text
FOO-BARRY: h
^
