A pattern whose backtracking costs grow steeply with the input: a short
input finishes (and fails, as nothing matches), a longer one is stopped by
an interrupt and the run ends with the interrupt's status, never a crash.
@@ run python3 -c "print('a' * 40 + 'bq')" > short.txt; python3 -c "print('a' * 400 + 'bq')" > long.txt; trovex c.chk --input-file short.txt --dump-input=never 2>/dev/null; echo "short $?"; timeout --preserve-status -s INT 2 trovex c.chk --input-file long.txt 2>/dev/null; echo "long $?"
@@ file c.chk
CHECK: [[A:.+]][[B:.+]][[C:.+]][[C]][[B]][[A]]q
@@ stdout
short 1
long 130
