An unknown option word of 4 MB: ranking the "Did you mean" names cost the
word's length times every name's length (1.4 s per megabyte). The report
lines are cut to 60 bytes here.
@@ run python3 -c "open('w.rsp','w').write('-' + 'q'*4000000)" && { trovex @w.rsp c.chk 2>err; s=$?; cut -c1-60 err >&2; exit $s; }
@@ status 1
@@ stderr
trovex: Unknown command line argument '-qqqqqqqqqqqqqqqqqqqq
trovex: Did you mean '-D'?
