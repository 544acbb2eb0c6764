Under a small address-space limit the regular-expression engine runs out of
memory placing the groups of a match on a 10 MB line, and once answered "no
match": CHECK-NOT passed. Running out of memory now ends the run through
the out-of-memory fatal error (abort, status 134). Sanitizer builds cannot
run under such a limit; there the case checks the run without a limit,
which finds the text (status 1). The expression has an alternation, so it
is left to the engine (a plain "{{a+}}END" is now matched without it, see
simple-expression-under-memory-limit.t).
@@ run python3 -c "import sys;sys.stdout.write('a'*10000000+'END\n')" > l10m; if grep -q __asan_init "$(command -v trovex)"; then trovex m.chk --input-file l10m -dump-input=never 2>/dev/null; s=$?; want=1; else s=$( (ulimit -v 150000; trovex m.chk --input-file l10m -dump-input=never 2>err.txt; echo $?) 2>/dev/null ); want=134; head -n 2 err.txt | cmp -s - oom.txt || s="$s with other messages"; fi; if [ "$s" = "$want" ]; then echo "no false pass"; else echo "status $s"; fi
@@ file m.chk
CHECK-NOT: {{(a|b)+}}END
@@ file oom.txt
ZORVAN ERROR: out of memory
Regular expression engine ran out of memory
@@ stdout
no false pass
