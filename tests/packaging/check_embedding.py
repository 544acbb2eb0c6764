#!/usr/bin/env python3
"""Uses an installed Trovex from a downstream project, as a user would.

1. `cmake --install BUILD --prefix P` into a scratch folder.
2. examples/embedding is configured against P (find_package(Trovex) with
   CMAKE_PREFIX_PATH=P), built and run:
   - check_once (Trovex::trovex alone) must pass;
   - embedding_test (Trovex::gtest) must pass Embedding.PassingOutput and
     fail Embedding.FailingOutputShowsWhy with exactly the expected message:
     the gMock lines with the size of the text and the summary line, then
     byte for byte what the installed trovex command writes to standard
     error for the same two texts;
   - the example's own ctest must pass (it marks the failing test as
     expected to fail).
3. The same CheckOnce.cpp is compiled with the flags of
   `pkg-config --cflags --libs trovex` and run.
4. When a trovex Python module was installed under P and pytest is present,
   examples/embedding/test_embedding.py runs with it; otherwise that step is
   reported as skipped.

Exits with 77 (a skipped test for ctest) when the build has no GoogleTest
matcher (GoogleTest's gMock was not found).

Usage: check_embedding.py --cmake CMAKE --ctest CTEST --cxx CXX
           --build-dir DIR --source-dir DIR [--python PYTHON]
"""
import argparse
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

CHECK = ("CHECK: define i32 @add\n"
         "CHECK-NEXT: add nsw i32\n"
         "CHECK-NEXT: ret i32\n")
FAILING = ("define i32 @add(i32 %a, i32 %b) {\n"
           "  %sum = sub nsw i32 %a, %b\n"
           "  ret i32 %sum\n"
           "}\n")
SUMMARY = "1 error; first: check:2: CHECK-NEXT: expected string not found in input"


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, timeout=900, **kw)


def output_of(proc):
    return (proc.stdout + proc.stderr).decode("utf-8", "replace")


def command_errors(prefix, scratch):
    """What the installed command writes to standard error for the example's
    failing texts, with the files named as the matcher names its texts."""
    folder = os.path.join(scratch, "command")
    os.makedirs(folder)
    for name, text in (("check", CHECK), ("input", FAILING)):
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
    env = {k: v for k, v in os.environ.items() if k not in ("TROVEX_OPTS", "TERM")}
    proc = run([os.path.join(prefix, "bin", "trovex"), "check", "--input-file", "input"],
               cwd=folder, env=env)
    return proc.returncode, proc.stderr.decode("utf-8", "replace")


def failures_of(report, name):
    """The failure messages of test Embedding.<name> in a JSON report, each
    without its first line (the source place)."""
    for suite in report["testsuites"]:
        for test in suite["testsuite"]:
            if f"{suite['name']}.{test['name']}" == name:
                return [f["failure"].split("\n", 1)[1] for f in test.get("failures", [])]
    return None


def check_matcher(build, prefix, scratch, problems):
    report_path = os.path.join(scratch, "report.json")
    proc = run([os.path.join(build, "embedding_test"), f"--gtest_output=json:{report_path}"])
    if proc.returncode != 1 or not os.path.isfile(report_path):
        problems.append(f"embedding_test exited with {proc.returncode}, expected 1 "
                        f"(one test fails on purpose):\n{output_of(proc)[:3000]}")
        return
    with open(report_path) as f:
        report = json.load(f)
    passing = failures_of(report, "Embedding.PassingOutput")
    if passing != []:
        problems.append(f"Embedding.PassingOutput: {passing!r}")
    failing = failures_of(report, "Embedding.FailingOutputShowsWhy")
    if not failing or len(failing) != 1:
        problems.append(f"Embedding.FailingOutputShowsWhy: failures {failing!r}")
        return
    status, errors = command_errors(prefix, scratch)
    if status != 1:
        problems.append(f"the installed command exited with {status} on the failing "
                        f"texts:\n{errors}")
    expected = ("Value of: output\n"
                "Expected: passes the checks in check\n"
                f"  Actual: <4 lines, {len(FAILING.encode())} bytes>, {SUMMARY}\n" + errors)
    message = failing[0]
    if message != expected:
        lines, want = message.split("\n"), expected.split("\n")
        first = next((i for i in range(max(len(lines), len(want)))
                      if i >= len(lines) or i >= len(want) or lines[i] != want[i]), None)
        problems.append("the failing test's message differs from the expected one "
                        f"at line {first + 1 if first is not None else '?'}:\n"
                        f"--- expected\n{expected}\n--- got\n{message}")


def check_pkg_config(cxx, source_dir, prefix, scratch, problems):
    pc = glob.glob(os.path.join(prefix, "**", "pkgconfig", "trovex.pc"), recursive=True)
    if len(pc) != 1:
        problems.append(f"pkg-config: {len(pc)} trovex.pc files installed")
        return
    if shutil.which("pkg-config") is None:
        print("pkg-config: skipped, pkg-config not installed")
        return
    env = dict(os.environ, PKG_CONFIG_PATH=os.path.dirname(pc[0]))
    flags = run(["pkg-config", "--cflags", "--libs", "trovex"], env=env)
    if flags.returncode != 0:
        problems.append(f"pkg-config --cflags --libs trovex failed:\n{output_of(flags)}")
        return
    program = os.path.join(scratch, "check_once_pc")
    proc = run([cxx, "-std=c++17", "-o", program,
                os.path.join(source_dir, "examples/embedding/CheckOnce.cpp")]
               + flags.stdout.decode().split())
    if proc.returncode != 0:
        problems.append(f"pkg-config: compiling CheckOnce.cpp with "
                        f"{flags.stdout.decode().strip()} failed:\n{output_of(proc)[:3000]}")
        return
    proc = run([program])
    if proc.returncode != 0 or proc.stdout != b"status 0\n":
        problems.append(f"pkg-config: check_once exited with {proc.returncode}:\n"
                        f"{output_of(proc)[:2000]}")
    else:
        print(f"pkg-config: built and ran CheckOnce.cpp with {flags.stdout.decode().strip()}")


def check_python(python, source_dir, prefix, problems):
    modules = [p for p in glob.glob(os.path.join(prefix, "**", "trovex*"), recursive=True)
               if os.path.basename(p) == "trovex" and os.path.isdir(p)
               or os.path.basename(p).startswith("trovex.") and p.endswith(".so")]
    modules = [m for m in modules if "/include/" not in m and "/share/doc/" not in m]
    if not modules:
        print("pytest: skipped, no trovex Python module installed")
        return
    if run([python, "-c", "import pytest"]).returncode != 0:
        print(f"pytest: skipped, {python} has no pytest")
        return
    env = dict(os.environ, PYTHONPATH=os.path.dirname(modules[0]),
               PYTHONDONTWRITEBYTECODE="1")
    proc = run([python, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                os.path.join(source_dir, "examples/embedding/test_embedding.py")], env=env)
    if proc.returncode != 0:
        problems.append(f"pytest examples/embedding/test_embedding.py failed:\n"
                        f"{output_of(proc)[-3000:]}")
    else:
        print(f"pytest: {output_of(proc).strip().splitlines()[-1]}")


def main():
    ap = argparse.ArgumentParser()
    for option in ("--cmake", "--ctest", "--cxx", "--build-dir", "--source-dir"):
        ap.add_argument(option, required=True)
    ap.add_argument("--python", default="/usr/bin/python3")
    # A sanitizer build's extension loads only with the sanitizer runtime
    # preloaded into the interpreter; its own pytest run does that.
    ap.add_argument("--no-python", action="store_true")
    args = ap.parse_args()
    build_dir = os.path.abspath(args.build_dir)
    source_dir = os.path.abspath(args.source_dir)

    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        prefix = os.path.join(scratch, "prefix")
        proc = run([args.cmake, "--install", build_dir, "--prefix", prefix])
        if proc.returncode != 0:
            print(f"FAIL cmake --install:\n{output_of(proc)}")
            return 1
        if not glob.glob(os.path.join(prefix, "**", "libtrovex-gtest.a"), recursive=True):
            print("skipped: the build has no GoogleTest matcher")
            return SKIP

        build = os.path.join(scratch, "embedding")
        steps = [
            [args.cmake, "-S", os.path.join(source_dir, "examples/embedding"), "-B", build,
             "-DCMAKE_BUILD_TYPE=Release", f"-DCMAKE_PREFIX_PATH={prefix}",
             f"-DCMAKE_CXX_COMPILER={args.cxx}"],
            [args.cmake, "--build", build, "-j", "2"],
        ]
        for step in steps:
            proc = run(step)
            if proc.returncode != 0:
                print(f"FAIL {' '.join(step)}:\n{output_of(proc)[-5000:]}")
                return 1
        print("examples/embedding: configured and built against the installed tree")

        proc = run([os.path.join(build, "check_once")])
        if proc.returncode != 0 or proc.stdout != b"status 0\n":
            problems.append(f"check_once exited with {proc.returncode}:\n{output_of(proc)}")
        check_matcher(build, prefix, scratch, problems)
        proc = run([args.ctest, "--test-dir", build, "--output-on-failure"])
        if proc.returncode != 0:
            problems.append(f"the example's own ctest failed:\n{output_of(proc)[-3000:]}")
        check_pkg_config(args.cxx, source_dir, prefix, scratch, problems)
        if args.no_python:
            print("pytest: skipped, asked not to run the Python module")
        else:
            check_python(args.python, source_dir, prefix, problems)

    for p in problems:
        print("FAIL " + p.replace("\n", "\n  "))
    print("ok" if not problems else f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
