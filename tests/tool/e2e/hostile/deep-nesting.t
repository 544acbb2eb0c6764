Numeric blocks nested thousands of levels deep (parentheses, calls, and a
long chain of operators) end in a located error, not a stack overflow; the
same holds for a numeric -D definition.
@@ run python3 gen.py; for f in parens calls chain; do trovex $f.chk --input-file in.txt 2>err.txt; echo "$f $?"; head -n 1 err.txt; done; trovex calls.chk --input-file in.txt "-D#N=$(cat deep.txt)" 2>err.txt; echo "define $?"; head -n 1 err.txt | cut -c 1-80
@@ file gen.py
depth = 10000
open("parens.chk", "w").write("CHECK: [[#" + "(" * depth + "1" + ")" * depth + "]]\n")
open("calls.chk", "w").write("CHECK: [[#" + "max(1," * depth + "1" + ")" * depth + "]]\n")
open("chain.chk", "w").write("CHECK: [[#1" + "+1" * 1000000 + "]]\n")
open("deep.txt", "w").write("(" * depth + "1" + ")" * depth)
@@ file in.txt
1
@@ stdout
parens 2
parens.chk:1:267: error: numeric expression nested more than 256 levels deep
calls 2
calls.chk:1:1547: error: numeric expression nested more than 256 levels deep
chain 2
chain.chk:1:524: error: numeric expression nested more than 256 levels deep
define 2
Global defines:1:20297: error: numeric expression nested more than 256 levels de
