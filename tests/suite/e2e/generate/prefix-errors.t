One prefix only, and a valid one.
@@ run trovex-suite generate --check-prefix A --check-prefix B --check-prefix=1x < /dev/null
@@ status 2
@@ stderr
trovex-suite: generate writes one prefix; --check-prefix was given 3 times
