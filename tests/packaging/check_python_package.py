#!/usr/bin/env python3
"""Installs the Python module trovex the two ways a user would and uses it.

1. `cmake --install BUILD --component python --prefix P`: the package folder
   P/PYTHON_DIR/trovex must hold the module, which the interpreter imports
   from there and checks a passing and a failing text with.
2. The Debian package python3-trovex, which CPack builds from the same build
   tree beside the other packages: its control fields (the interpreter
   versions and the shared libraries it depends on) and file list are
   checked, lintian finds nothing to report when it is installed, and the
   module unpacked with `dpkg -x` is imported and used the same way.

Exits with 77 (a skipped test for ctest) when cmake's cpack or the Debian
package tools are not installed.

Usage: check_python_package.py --cmake CMAKE --cpack CPACK --build-dir DIR
                               --python INTERPRETER --python-dir RELATIVE_DIR
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

from step_report import lintian_problems, missing_tools, report

SKIP = 77

# Run by the interpreter against an installed module: a passing check, a
# failing one through assert_passes, and the module's own place.
PROBE = r"""
import sys, trovex
assert trovex.__file__.startswith(sys.argv[1]), trovex.__file__
assert trovex.check("CHECK: a\n", "a\n").passed
try:
    trovex.assert_passes("CHECK: a\nCHECK-NEXT: c\n", "a\nb\n")
except trovex.CheckFailure as failure:
    first = str(failure).split("\n")[0]
    assert first == ("1 error; first: check:2: CHECK-NEXT: "
                     "expected string not found in input"), first
else:
    raise SystemExit("assert_passes passed a failing check")
print("ok")
"""


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, timeout=600, **kw)


def use_module(python, package_dir, problems, where):
    """Imports the module installed in package_dir and checks with it."""
    for pattern in ("trovex/__init__.py", "trovex/_native*.so"):
        if not glob.glob(os.path.join(package_dir, pattern)):
            problems.append(f"{where}: {pattern} missing under {package_dir}")
            return
    env = {k: v for k, v in os.environ.items() if k not in ("TROVEX_OPTS", "PYTHONPATH")}
    env["PYTHONPATH"] = package_dir
    env["PYTHONDONTWRITEBYTECODE"] = "1"
    proc = run([python, "-c", PROBE, package_dir], env=env, cwd=package_dir)
    if proc.returncode != 0 or proc.stdout.decode().strip() != "ok":
        problems.append(f"{where}: the installed module failed:\n"
                        f"{proc.stdout.decode()}{proc.stderr.decode()[:2000]}")
    else:
        print(f"{where}: the module checks")


def check_install(args, scratch, problems):
    prefix = os.path.join(scratch, "prefix")
    proc = run([args.cmake, "--install", args.build_dir, "--component", "python",
                "--prefix", prefix])
    if proc.returncode != 0:
        problems.append(f"cmake --install failed:\n{proc.stderr.decode()}")
        return
    use_module(args.python, os.path.join(prefix, args.python_dir), problems,
               "cmake --install")


def check_package(args, scratch, problems):
    outdir = os.path.join(scratch, "package")
    proc = run([args.cpack, "-G", "DEB", "-B", outdir,
                "--config", os.path.join(args.build_dir, "CPackConfig.cmake")], cwd=scratch)
    debs = glob.glob(os.path.join(outdir, "python3-trovex_*.deb"))
    if proc.returncode != 0 or len(debs) != 1:
        problems.append(f"cpack failed ({proc.returncode}, {len(debs)} python3-trovex "
                        f"packages):\n{proc.stdout.decode()}{proc.stderr.decode()}")
        return
    deb = debs[0]
    where = f"package {os.path.basename(deb)}"
    fields = {}
    for field in ("Package", "Section", "Architecture", "Depends", "Description"):
        fields[field] = run(["dpkg-deb", "-f", deb, field]).stdout.decode().strip()
    if fields["Package"] != "python3-trovex" or fields["Section"] != "python":
        problems.append(f"{where}: package {fields['Package']!r}, "
                        f"section {fields['Section']!r}")
    arch = run(["dpkg", "--print-architecture"]).stdout.decode().strip()
    if fields["Architecture"] != arch:
        problems.append(f"{where}: architecture {fields['Architecture']!r}, host is {arch!r}")
    for needed in ("python3 (>= ", "python3 (<< ", "libc6", "libstdc++6"):
        if needed not in fields["Depends"]:
            problems.append(f"{where}: Depends lacks {needed!r}: {fields['Depends']!r}")
    if len(fields["Description"].split("\n")) < 2:
        problems.append(f"{where}: no long description: {fields['Description']!r}")
    listing = run(["dpkg-deb", "-c", deb]).stdout.decode()
    for path in ("./usr/share/doc/python3-trovex/copyright",
                 "./usr/share/doc/python3-trovex/changelog.gz",
                 f"./usr/{args.python_dir}/trovex/__init__.py"):
        if not re.search(r"\s" + re.escape(path) + r"$", listing, re.M):
            problems.append(f"{where}: lacks {path}")
    if re.search(r"\./usr/(bin|include|share/man)/", listing):
        problems.append(f"{where}: holds files of the other packages")
    problems.extend(f"{where}: {p}" for p in lintian_problems([deb]))
    root = os.path.join(scratch, "root")
    proc = run(["dpkg", "-x", deb, root])
    if proc.returncode != 0:
        problems.append(f"{where}: dpkg -x failed:\n{proc.stderr.decode()}")
        return
    use_module(args.python, os.path.join(root, "usr", args.python_dir), problems, where)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cmake", required=True)
    ap.add_argument("--cpack", required=True)
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--python", required=True, help="interpreter the module was built for")
    ap.add_argument("--python-dir", required=True,
                    help="the module's package folder relative to the prefix")
    args = ap.parse_args()
    args.build_dir = os.path.abspath(args.build_dir)

    missing = missing_tools(args.cpack)
    if missing:
        print(f"skipped: {', '.join(missing)} not installed")
        return SKIP

    results = []
    with tempfile.TemporaryDirectory() as scratch:
        for name, step in (("install", check_install), ("package", check_package)):
            problems = []
            step(args, scratch, problems)
            results.append((name, problems))
    return report(results)


if __name__ == "__main__":
    sys.exit(main())
