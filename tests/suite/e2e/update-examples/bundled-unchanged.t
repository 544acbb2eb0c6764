update --check over the bundled examples that pass reports each unchanged:
fix mode keeps every passing block, hand-written patterns included.
@@ run cd "$TROVEX_SOURCE_DIR/examples" && trovex-suite update --check asm-x86.check ir-functions.check diagnostics.c; echo "[$?]"
@@ stdout
asm-x86.check: unchanged
ir-functions.check: unchanged
diagnostics.c: unchanged
0 would be updated, 3 unchanged, 0 failed
[0]
