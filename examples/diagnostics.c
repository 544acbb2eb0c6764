/* Warnings and errors of a C compiler for this very file. The file is both
   the compiler's input and the check file, so @LINE names the line of the
   code that a diagnostic is about.
   RUN: trovex diagnostics.c --input-file diagnostics.txt -DFILE=diagnostics.c
   COM: diagnostics.txt holds what "gcc -fsyntax-only -Wall diagnostics.c"
   COM: printed with LC_ALL=C.
 */

int three_unused(void) {
  /* Three unused variables on one line give three warnings.
     CHECK-COUNT-3: [[FILE]]:[[#@LINE+2]]:{{[0-9]+}}: warning: unused variable
   */
  int a, b, c;
  return 0;
}

int columns(void) {
  /* The compiler reports them last to first, each three columns left of
     the one before.
     CHECK: [[FILE]]:[[#L:@LINE+3]]:[[#COL:]]: warning: unused variable 'y'
     CHECK: [[FILE]]:[[#L]]:[[#COL-3]]: warning: unused variable 'x'
   */
  int x, y;
  return 1;
}

int shift(int v) {
  /* CHECK: [[FILE]]:[[#@LINE+3]]:12: warning: left shift count >= width of type
     CHECK-NEXT: [[#@LINE+2]] | return v << 40;
   */
  return v << 40;
}

int broken(void) {
  /* CHECK: [[FILE]]:[[#@LINE+2]]:10: error: 'missing' undeclared
   */
  return missing + 1;
  /* No second error follows.
     CHECK-NOT: error:
   */
}
