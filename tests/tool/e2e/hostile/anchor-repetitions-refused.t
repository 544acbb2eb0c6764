Copying repetitions stacked on an operand that can match the empty text
make the regular-expression engine work for minutes while compiling: with
an anchor in the operand four or more are refused as too big, without one
eight or more; fewer still match.
@@ run for f in hang slow few; do trovex $f.chk --input-file in.txt 2>err.txt; echo "$f $?"; head -n 1 err.txt; done
@@ file hang.chk
CHECK: a{{(^)+*+*+*+}}b
@@ file slow.chk
CHECK: a{{b*?++++++++}}
@@ file few.chk
CHECK: a{{($)+*+}}
@@ file in.txt
ab
a
@@ stdout
hang 2
hang.chk:1:11: error: invalid regex: Regular expression too big
slow 2
slow.chk:1:11: error: invalid regex: Regular expression too big
few 0
