Words of TROVEX_OPTS come before the command line: here they select the
input and switch the dump off. Quotes group words.
@@ run trovex t.check
@@ env
TROVEX_OPTS=--input-file "my input.txt" -dump-input=never
@@ file t.check
CHECK: 12345
@@ file my input.txt
hello
@@ status 1
@@ stderr
t.check:1:8: error: CHECK: expected string not found in input
CHECK: 12345
       ^
my input.txt:1:1: note: scanning from here
hello
^
