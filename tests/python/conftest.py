"""Shared pieces of the tests of the Python module trovex.

The module is imported from the build tree (ctest sets PYTHONPATH to the
folder holding the built package); TROVEX_BINARY names the trovex command the
module's texts are compared with.
"""
import os
import subprocess

import pytest

# The example of a failing check used throughout: the second function returns
# the wrong value, so CHECK-NEXT on check line 6 fails.
FAILING_CHECK = """\
CHECK-LABEL: define i32 @square(
CHECK: [[R:%[0-9]+]] = mul nsw i32 %x, %x
CHECK-NEXT: ret i32 [[R]]
CHECK-LABEL: define i32 @cube(
CHECK: [[A:%[0-9]+]] = mul nsw i32 %x, %x
CHECK-NEXT: ret i32 [[B:%[0-9]+]]
"""

FAILING_INPUT = """\
define i32 @square(i32 %x) {
  %0 = mul nsw i32 %x, %x
  ret i32 %0
}
define i32 @cube(i32 %x) {
  %0 = mul nsw i32 %x, %x
  %1 = mul nsw i32 %0, %x
  ret i32 %1
}
"""

# FAILING_INPUT corrected: every directive of FAILING_CHECK holds.
PASSING_INPUT = FAILING_INPUT.replace("  %1 = mul nsw i32 %0, %x\n", "")


def run_command(tmp_path, check, input, args=()):
    """Runs the trovex command on check and input written to files named
    "check" and "input" (the module's default names): (status, stderr, stdout)."""
    binary = os.environ.get("TROVEX_BINARY")
    if not binary:
        pytest.skip("TROVEX_BINARY is not set")
    for name, text in (("check", check), ("input", input)):
        data = text.encode("utf-8", "surrogateescape") if isinstance(text, str) else text
        (tmp_path / name).write_bytes(data)
    env = {k: v for k, v in os.environ.items() if k not in ("TROVEX_OPTS", "TERM")}
    proc = subprocess.run([binary, "check", "--input-file", "input", *args],
                          cwd=tmp_path, env=env, capture_output=True, timeout=60)
    return proc.returncode, proc.stderr, proc.stdout
