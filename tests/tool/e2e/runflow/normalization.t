CR LF line ends become LF and runs of blanks and tabs fold to one space, in
both texts; -strict-whitespace keeps the blanks. A lone CR survives.
@@ run trovex t.check --input-file t.in && trovex t.check --input-file t.in -strict-whitespace -dump-input=never
@@ file t.check escapes
CHECK: int  x;\r\nCHECK-NEXT: c d\r\nCHECK: a\rb\r\n
@@ file t.in escapes
int    x;\r\nc\t \td\r\na\rb
@@ status 1
@@ stderr
t.check:1:8: error: CHECK: expected string not found in input
CHECK: int  x;
       ^
t.in:1:1: note: scanning from here
int    x;
^
