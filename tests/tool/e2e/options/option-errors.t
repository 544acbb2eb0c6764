Malformed option values and repeated single options end with status 1 in
the option library; -v and -vv may be repeated.
@@ run trovex x -dump-input=bogus; trovex x -dump-input-context=-1; trovex x -dump-input-filter=none; trovex x -strict-whitespace -strict-whitespace; trovex x -input-file a -input-file b; trovex x -v -v -vv -vv; echo "status $?"
@@ stdout
status 2
@@ stderr
trovex: for the --dump-input option: Cannot find option named 'bogus'!
trovex: for the --dump-input-context option: '-1' value invalid for uint argument!
trovex: for the --dump-input-filter option: Cannot find option named 'none'!
trovex: for the --strict-whitespace option: may only occur zero or one times!
trovex: for the --input-file option: may only occur zero or one times!
Could not open check file 'x': No such file or directory
