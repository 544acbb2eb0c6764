--ignore-case also holds for a pattern without regular expressions: the
fixed string HELLO matches hello, and does not without the option.
@@ run trovex t.check --input-file t.in --ignore-case; echo $?; trovex t.check --input-file t.in --dump-input=never 2>/dev/null; echo $?
@@ file t.check
CHECK: HELLO
@@ file t.in
hello
@@ stdout
0
1
