An empty output is an error.
@@ run trovex-suite generate
@@ status 2
@@ stderr
trovex-suite: the output in '<stdin>' is empty (--allow-empty accepts it)
