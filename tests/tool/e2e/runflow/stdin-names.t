"-" reads standard input for the check file too (named <stdin> in its
diagnostics); an unreadable standard input is reported as '<stdin>'.
@@ run trovex - --input-file t.in -dump-input=never < t.check; trovex t.check <&-
@@ file t.check
CHECK: hello
CHECK-NEXT: world
@@ file t.in
hello
there
@@ status 2
@@ stderr
<stdin>:2:13: error: CHECK-NEXT: expected string not found in input
CHECK-NEXT: world
            ^
t.in:1:6: note: scanning from here
hello
     ^
t.in:2:2: note: possible intended match here
there
 ^
Could not open input file '<stdin>': Bad file descriptor
