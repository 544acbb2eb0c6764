Under the same address-space limit, "{{a+}}END" is of the form matched
without the regular-expression engine: it finds the text on the 10 MB line
in one pass, with no memory to run out of, and CHECK-NOT fails (status 1).
@@ run python3 -c "import sys;sys.stdout.write('a'*10000000+'END\n')" > l10m; if grep -q __asan_init "$(command -v trovex)"; then trovex m.chk --input-file l10m -dump-input=never >/dev/null 2>&1; s=$?; else s=$( (ulimit -v 150000; trovex m.chk --input-file l10m -dump-input=never >/dev/null 2>&1; echo $?) 2>/dev/null ); fi; echo "status $s"
@@ file m.chk
CHECK-NOT: {{a+}}END
@@ stdout
status 1
