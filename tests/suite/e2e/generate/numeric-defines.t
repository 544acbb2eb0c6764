Numeric definitions (-D#NAME=EXPR) write nothing but are handed to the
check of the printed lines; a malformed one is refused.
@@ run echo 'n 5' | trovex-suite generate '-D#N=5' '-D#%x,M=5' && echo 'n 5' | trovex-suite generate '-D#=5'
@@ status 2
@@ stdout
CHECK: n 5
@@ stderr
trovex-suite: -D#=5: '' is not a variable name
