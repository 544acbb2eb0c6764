Regex pieces that are each valid but make an expression that cannot be
compiled once assembled (the group a block adds goes past the nesting limit,
two blocks add up past the size limit, a back-reference comes to name the
block's own open group) once silently never matched, so CHECK-NOT passed.
They are refused when the check file is read; a pattern just within the
limits still matches.
@@ run python3 gen.py; for f in nest sum backref; do trovex $f.chk --input-file in.txt 2>err.txt; echo "$f $?"; head -n 1 err.txt; done; trovex within.chk --input-file in.txt 2>/dev/null; echo "within $?"
@@ file gen.py
open("nest.chk", "w").write("CHECK-NOT: {{" + "(" * 1000 + "a" + ")" * 1000 + "}}\n")
open("sum.chk", "w").write("CHECK-NOT: {{(a?){1000}x}}{{(b?){1000}y}}\n")
open("backref.chk", "w").write("CHECK-NOT: {{(a)\\1}}\n")
open("within.chk", "w").write("CHECK-NOT: {{(a?){500}x}}{{(b?){500}y}}\n")
@@ file in.txt
aa
xy
@@ stdout
nest 2
nest.chk:1:12: error: invalid regex: Regular expression too big
sum 2
sum.chk:1:12: error: invalid regex: Regular expression too big
backref 2
backref.chk:1:12: error: invalid regex: Invalid back reference
within 1
