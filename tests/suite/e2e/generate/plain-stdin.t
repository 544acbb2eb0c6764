Standard input by default: the first line CHECK, the others NEXT, empty
lines EMPTY, blanks at the edges dropped and runs folded.
@@ run trovex-suite generate
@@ stdin
hello   world

  indented	line  
done
@@ stdout
CHECK: hello world
CHECK-EMPTY:
CHECK-NEXT: indented line
CHECK-NEXT: done
