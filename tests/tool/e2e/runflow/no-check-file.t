No positional argument.
@@ run trovex --input-file x
@@ status 2
@@ stderr
<check-file> not specified
