With --enable-var-scope a numeric variable captured after the first clearing
kept its value into the next LABEL block (its name had left the name map, so
no later clearing reached it) and the check passed. It must fail exactly as
the string-variable twin does; "$" variables keep their values, and a value
captured in a block is still usable in that same block.
@@ run for f in numeric string; do trovex --enable-var-scope $f.chk --input-file v.txt -dump-input=never; echo "$f $?"; done; trovex --enable-var-scope blocks.chk --input-file blocks.txt -dump-input=never; echo "blocks $?"; trovex blocks.chk --input-file blocks.txt; echo "unscoped $?"
@@ file numeric.chk
CHECK-LABEL: one
CHECK: n=[[#N:]]
CHECK-LABEL: two
CHECK: m=[[#N]]
@@ file string.chk
CHECK-LABEL: one
CHECK: n=[[N:[0-9]+]]
CHECK-LABEL: two
CHECK: m=[[N]]
@@ file v.txt
one
n=5
two
m=5
@@ file blocks.chk
CHECK-LABEL: one
CHECK: n=[[#N:]] s=[[S:[a-z]+]] g=[[#$G:]]
CHECK-LABEL: two
CHECK: n=[[#N:]] s=[[S:[a-z]+]]
CHECK: again [[#N]] [[S]] [[#$G]]
CHECK-LABEL: three
CHECK: global [[#$G]]
CHECK: numeric [[#N]]
CHECK-LABEL: four
CHECK: string [[S]]
@@ file blocks.txt
one
n=1 s=a g=7
two
n=2 s=b
again 2 b 7
three
global 7
numeric 2
four
string b
@@ stdout
numeric 1
string 1
blocks 1
unscoped 0
@@ stderr
numeric.chk:4:13: error: undefined variable: N
CHECK: m=[[#N]]
            ^
v.txt:4:1: note: possible intended match here
m=5
^
string.chk:4:12: error: undefined variable: N
CHECK: m=[[N]]
           ^
v.txt:4:1: note: possible intended match here
m=5
^
blocks.chk:8:19: error: undefined variable: N
CHECK: numeric [[#N]]
                  ^
blocks.txt:8:1: note: possible intended match here
numeric 2
^
blocks.chk:10:17: error: undefined variable: S
CHECK: string [[S]]
                ^
blocks.txt:10:1: note: possible intended match here
string b
^
