-color forces colours: line numbers bold black, input text bold, markers
bold in their colour; with -v everything outside good matches has a cyan
background.
@@ run trovex t.check --input-file t.in -v -color 2>&1 | sed -n '/^<<<<<</,$p'
@@ file t.check
CHECK: b
CHECK-NEXT: x
@@ file t.in
ab
c
@@ stdout escapes
<<<<<<
\e[0;1;30m         1: \e[0m\e[1m\e[0;1;46ma\e[0mb\e[0;1;46m \e[0m
\e[0;1;32mcheck:1      ^
\e[0m\e[0;1;31mnext:2        X error: no match found
\e[0m\e[0;1;30m         2: \e[0m\e[1m\e[0;1;46mc \e[0m
\e[0;1;31mnext:2      ~~
\e[0m>>>>>>
