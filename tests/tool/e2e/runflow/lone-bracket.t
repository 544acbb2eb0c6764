A lone "]" inside a [[...]] block stops the run at once with status 1: its
diagnostic is the last thing printed. Nothing after it is read (the bad
expression on line 3, the later implicit pattern), the input is never
opened, and no dump follows even when one is asked for.
@@ run trovex t.check --input-file in.txt -dump-input=always; echo "status $?"; trovex t.check --input-file absent.txt --implicit-check-not='x[[Y:]y]]' --implicit-check-not='{{('
@@ file t.check
CHECK: a
CHECK: [[X:b]c]]
CHECK: {{(}}
@@ file in.txt
a
bc
@@ status 1
@@ stdout
status 1
@@ stderr
t.check:2:13: error: missing closing "]" for regex variable
CHECK: [[X:b]c]]
            ^
command line:1:27: error: missing closing "]" for regex variable
-implicit-check-not='x[[Y:]y]]'
                          ^
