Every malformed -D value is reported before any file is opened.
@@ run trovex -DX -D=1 -DY=2 missing.check
@@ status 2
@@ stderr
Missing equal sign in command-line definition '-DX'
Missing variable name in command-line definition '-D=1'
