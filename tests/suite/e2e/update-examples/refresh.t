The bundled example of update, run on a copy: its stale expectation is
refreshed from the script's output, and a second look finds nothing to do.
@@ run unset CI; cp -r "$TROVEX_SOURCE_DIR/examples/update" . && cd update && trovex-suite update report.test; echo "[$?]"; cat report.test; trovex-suite update --check report.test; echo "[$?]"
@@ stdout
report.test: updated
1 updated, 0 unchanged, 0 failed
[0]
# A test of stock.sh whose expectation went stale when plums came in and the
# apples were counted again. Refresh it from what the script prints now:
#   trovex-suite update report.test
# The comments and the RUN line stay as they are; only the CHECK lines change.
# RUN: sh %S/stock.sh %S/stock.csv | trovex %s
# CHECK: apples: 7
# CHECK-NEXT: pears: 2
# CHECK-NEXT: plums: 6
report.test: unchanged
0 would be updated, 1 unchanged, 0 failed
[0]
