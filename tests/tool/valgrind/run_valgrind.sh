#!/usr/bin/env bash
# Runs trovex under valgrind's memcheck on one passing and one failing
# verification (variables, numeric blocks, DAG, NOT, LABEL, the fuzzy
# search and the annotated dump). Fails on any memcheck error or definite
# leak; exits 77 (skipped) when valgrind is not installed.
# Usage: run_valgrind.sh PATH-TO-TROVEX
set -u
bin=$1
command -v valgrind >/dev/null 2>&1 || { echo "valgrind not found: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/c.chk" <<'CHECK'
CHECK-LABEL: define i32 @add(
CHECK: [[A:%[a-z0-9]+]] = load i32
CHECK-NEXT: [[B:%[a-z0-9]+]] = add nsw i32 [[A]], [[#N:]]
CHECK-DAG: store i32 [[B]]
CHECK-DAG: ret i32 [[#N+1]]
CHECK-NOT: unreachable
CHECK-LABEL: define i32 @sub(
CHECK-SAME: {{.*}}nounwind
CHECK-COUNT-2: sub i32
CHECK-EMPTY:
CHECK: ret
CHECK
cat > "$work/good.ll" <<'INPUT'
define i32 @add(i32 %x) {
  %v1 = load i32, ptr %p
  %v2 = add nsw i32 %v1, 41
  ret i32 42
  store i32 %v2, ptr %q
}
define i32 @sub(i32 %x) nounwind {
  %a = sub i32 %x, 1
  %b = sub i32 %a, 1

  ret i32 %b
}
INPUT
sed -e 's/ret i32 42/ret i32 43/' -e 's/%b = sub/%b = mul/' "$work/good.ll" > "$work/bad.ll"

status=0
run() {
  local expected=$1
  shift
  valgrind --quiet --error-exitcode=99 --leak-check=full \
           --errors-for-leak-kinds=definite "$bin" "$@" \
           >"$work/out.txt" 2>"$work/err.txt"
  local got=$?
  if [ "$got" != "$expected" ]; then
    echo "FAIL: trovex $* exited $got, expected $expected"
    cat "$work/err.txt"
    status=1
  else
    echo "ok: trovex $* (exit $got)"
  fi
}
run 0 "$work/c.chk" --input-file "$work/good.ll"
run 1 "$work/c.chk" --input-file "$work/bad.ll" -vv --dump-input=always
exit $status
