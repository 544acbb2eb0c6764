A 32 KiB stack limit crashed even a two-line check, and 512 KiB crashed on
a regex block nested 999 levels deep. Under any limit the program accepts
every input it accepts under the usual 8 MiB: the deepest nesting of regex
groups and of numeric expressions matches (and fails) as it should.
@@ run python3 gen.py; for s in 32 256 512; do for f in two deep deep-not numeric; do (ulimit -s $s; trovex $f.chk --input-file in.txt -dump-input=never 2>err.txt; echo "$s $f $?"; head -n 1 err.txt | cut -c 1-60); done; done
@@ file gen.py
depth = 990
group = "(" * depth + "a" + ")" * depth
open("deep.chk", "w").write("CHECK: {{" + group + "}}\n")
open("deep-not.chk", "w").write("CHECK-NOT: {{" + group + "}}\n")
open("numeric.chk", "w").write("CHECK: [[#" + "(" * 256 + "1" + ")" * 256 + "]]\n")
@@ file two.chk
CHECK: a
CHECK-NEXT: 1
@@ file in.txt
a
1
@@ stdout
32 two 0
32 deep 0
32 deep-not 1
deep-not.chk:1:12: error: CHECK-NOT: excluded string found i
32 numeric 0
256 two 0
256 deep 0
256 deep-not 1
deep-not.chk:1:12: error: CHECK-NOT: excluded string found i
256 numeric 0
512 two 0
512 deep 0
512 deep-not 1
deep-not.chk:1:12: error: CHECK-NOT: excluded string found i
512 numeric 0
