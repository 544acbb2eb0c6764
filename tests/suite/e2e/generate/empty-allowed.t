With --allow-empty an empty output gets a line that passes only on an
empty output.
@@ file empty
@@ run trovex-suite generate --allow-empty --input-file empty > c && trovex --allow-empty c --input-file empty && cat c && echo x | trovex c --dump-input=never 2>/dev/null || echo fails on text
@@ stdout
CHECK-NOT: {{.}}
fails on text
