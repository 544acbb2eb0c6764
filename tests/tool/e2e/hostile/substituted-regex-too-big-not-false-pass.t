A captured value of four million bytes, substituted into an expression,
takes it past the size limit at match time. That once counted as "no
match", so CHECK-NOT passed. Now each kind of directive stops the run with
a located error and status 2, and no dump; the fixed-string twin, matched
without the engine, finds the text.
@@ run python3 gen.py; for d in NOT DAG CHECK; do trovex $d.chk --input-file sub.txt 2>err.txt; echo "$d $?"; cat err.txt; done; trovex fixed.chk --input-file sub.txt 2>/dev/null; echo "fixed $?"
@@ file gen.py
value = "a" * 4100000
open("sub.txt", "w").write("x=" + value + "\ny=" + value + "\nend\n")
for name, directive in (("NOT", "CHECK-NOT"), ("DAG", "CHECK-DAG"), ("CHECK", "CHECK")):
    open(name + ".chk", "w").write("CHECK: x=[[X:a*]]\n" + directive + ": {{y=}}[[X]]\nCHECK: end\n")
open("fixed.chk", "w").write("CHECK: x=[[X:a*]]\nCHECK-NOT: y=[[X]]\n")
@@ stdout
NOT 2
NOT.chk:2:12: error: invalid regex once variables are substituted: Regular expression too big
CHECK-NOT: {{y=}}[[X]]
           ^
DAG 2
DAG.chk:2:12: error: invalid regex once variables are substituted: Regular expression too big
CHECK-DAG: {{y=}}[[X]]
           ^
CHECK 2
CHECK.chk:2:8: error: invalid regex once variables are substituted: Regular expression too big
CHECK: {{y=}}[[X]]
       ^
fixed 1
