Errors end in status 2: a file that cannot be read (the other files are
still linted), invalid prefixes, a bad option, no file at all. Findings go
to standard output, errors to standard error.
@@ run trovex-suite lint a.check missing.check; echo "status $?"; trovex-suite lint --check-prefix=1A a.check; echo "status $?"; trovex-suite lint --check-prefixes=A a.check; echo "status $?"; trovex-suite lint; echo "status $?"; trovex-suite lint clean.check; echo "status $?"
@@ file a.check
CHECK-NXT: x
@@ file clean.check
CHECK: x
@@ stdout
a.check:1:1: error: 'CHECK-NXT:' looks like a directive of prefix 'CHECK' but is read as plain text; did you mean 'CHECK-NEXT:'?
CHECK-NXT: x
^
status 2
status 2
status 2
status 2
status 0
@@ stderr
trovex-suite lint: cannot read 'missing.check': No such file or directory
trovex-suite lint: supplied check prefix must start with a letter and contain only alphanumeric characters, hyphens, and underscores: '1A'
trovex-suite: Unknown command line argument '--check-prefixes=A'.  Try: 'trovex-suite --help'
trovex-suite: Did you mean '--check-prefix=A'?
trovex-suite lint: name the check files to lint (see --help)
