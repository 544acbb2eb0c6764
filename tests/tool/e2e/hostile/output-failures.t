Writing to a full device ends the run with "IO failure on output stream"
and an abort; a closed standard output pipe ends it with status 74.
@@ run { trovex --help > /dev/full 2>err1.txt; } 2>/dev/null; echo "full stdout $?"; grep -c "IO failure on output stream: No space left on device" err1.txt; { trovex c.chk --input-file in.txt 2>/dev/full; } 2>/dev/null; echo "full stderr $?"; (sleep 1; trovex --help; echo "closed stdout $?" > status.txt) | true; cat status.txt; (sleep 1; trovex c.chk --input-file in.txt --dump-input=help; echo "closed dump help $?" > status.txt) | true; cat status.txt
@@ file c.chk
CHECK: missing
@@ file in.txt
text
@@ stdout
full stdout 134
1
full stderr 134
closed stdout 74
closed dump help 74
