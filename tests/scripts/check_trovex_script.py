#!/usr/bin/env python3
"""scripts/trovex tells on standard error when it builds, and only then.

Runs a copy of the script in a scratch tree whose `cmake` does nothing:
without build/trovex the script must say once that it builds; with a built
program newer than every source it must say nothing but run the program;
after a source changes it must say that it rebuilds.

Usage: check_trovex_script.py --source-dir DIR --bin BUILD/trovex
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def run(root, env):
    proc = subprocess.run([os.path.join(root, "scripts/trovex"), "--version"],
                          cwd=root, env=env, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL)
    return proc.returncode, proc.stdout, proc.stderr


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--bin", required=True)
    args = ap.parse_args()
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        root = os.path.join(scratch, "tree")
        shutil.copytree(os.path.join(args.source_dir, "scripts"), os.path.join(root, "scripts"))
        os.makedirs(os.path.join(root, "support/text"))
        source = os.path.join(root, "support/text/Example.h")
        open(source, "w").close()
        fakebin = os.path.join(scratch, "fakebin")
        os.mkdir(fakebin)
        with open(os.path.join(fakebin, "cmake"), "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(fakebin, "cmake"), 0o755)
        env = dict(os.environ, PATH=fakebin + os.pathsep + os.environ.get("PATH", ""))

        _, _, err = run(root, env)
        if not err.startswith("scripts/trovex: building build/trovex"):
            problems.append(f"fresh tree: expected the building line first, got {err!r}")
        if err.count("building") != 1:
            problems.append(f"fresh tree: expected one building line, got {err!r}")

        os.makedirs(os.path.join(root, "build"))
        shutil.copy(args.bin, os.path.join(root, "build/trovex"))
        open(os.path.join(root, "build/CMakeCache.txt"), "w").close()
        old = os.path.getmtime(os.path.join(root, "build/trovex")) - 100
        os.utime(source, (old, old))
        status, out, err = run(root, env)
        if status != 0 or err or "version" not in out:
            problems.append(f"built tree: expected the program's output alone, got "
                            f"status {status}, stderr {err!r}")

        os.utime(source, None)
        os.utime(os.path.join(root, "build/trovex"), (old, old))
        _, _, err = run(root, env)
        if err != "scripts/trovex: rebuilding build/trovex...\n":
            problems.append(f"changed source: expected the rebuilding line, got {err!r}")
    for p in problems:
        print("FAIL " + p)
    print(f"{3 - len(problems)} of 3 runs of scripts/trovex say what they should")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
