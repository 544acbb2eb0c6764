trovex-suite without a sub-command names the three it has.
@@ run trovex-suite
@@ status 2
@@ stderr
trovex-suite: name a command: generate, update or lint (see --help)
