Regex blocks that would exhaust the stack inside the regular-expression
engine (deep parentheses, long chains of optional steps, large repetition
bounds) are refused as invalid before compiling.
@@ run python3 gen.py; for f in nest chain repeat; do trovex $f.chk --input-file in.txt 2>err.txt; echo "$f $?"; head -n 1 err.txt; done
@@ file gen.py
open("nest.chk", "w").write("CHECK: {{" + "(" * 100000 + "a" + ")" * 100000 + "}}\n")
open("chain.chk", "w").write("CHECK: {{" + "a*" * 100000 + "}}\n")
open("repeat.chk", "w").write("CHECK: x{{((a?){200}){200}}}y\n")
@@ file in.txt
a
@@ stdout
nest 2
nest.chk:1:10: error: invalid regex: Regular expression too big
chain 2
chain.chk:1:10: error: invalid regex: Regular expression too big
repeat 2
repeat.chk:1:11: error: invalid regex: Regular expression too big
