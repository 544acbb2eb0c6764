#!/usr/bin/env python3
"""Installs Trovex the two ways a user would and runs the installed binary.

1. `cmake --install BUILD --prefix P`: P/bin/trovex, the manual page, the
   copyright file and the examples must be there, and the installed binary
   must check an example.
2. The Debian package: CPack builds a .deb from the same build tree, its
   control fields and file list are checked, `dpkg -x` unpacks it into a
   scratch root, and the unpacked /usr/bin/trovex runs every example with
   the command written in the example's RUN: line, and the failing example
   with the command that scripts/trovex shows.

Exits with 77 (a skipped test for ctest) when cmake's cpack or the Debian
package tools are not installed.

Usage: check_package.py --cmake CMAKE --cpack CPACK --build-dir DIR --source-dir DIR
                        [--python INTERPRETER --python-dir RELATIVE_DIR]
"""
import argparse
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, timeout=600, **kw)


def run_lines(examples_dir):
    """(check file, command) for every example whose check file says how it is run."""
    found = []
    for path in sorted(glob.glob(os.path.join(examples_dir, "*"))):
        with open(path, "rb") as f:
            text = f.read().decode("utf-8", "replace")
        for line in text.split("\n"):
            m = re.search(r"RUN: (trovex .*)$", line)
            if m:
                found.append((os.path.basename(path), m.group(1).strip()))
    return found


def check_examples(bindir, examples_dir, problems, where):
    env = {k: v for k, v in os.environ.items() if k not in ("TROVEX_OPTS", "TERM")}
    env["PATH"] = bindir + os.pathsep + env.get("PATH", "/usr/bin:/bin")
    examples = run_lines(examples_dir)
    if len(examples) < 3:
        problems.append(f"{where}: only {len(examples)} examples with a RUN: line")
    for name, command in examples:
        proc = run(["bash", "-c", command], cwd=examples_dir, env=env)
        if proc.returncode != 0:
            problems.append(f"{where}: {name}: '{command}' exited with "
                            f"{proc.returncode}\n{proc.stderr.decode()[:2000]}")
    proc = run(["trovex", "failing.check", "--input-file", "failing.out"],
               cwd=examples_dir, env=env)
    if proc.returncode != 1 or b"error: CHECK-NEXT" not in proc.stderr \
            or b"Input was:" not in proc.stderr:
        problems.append(f"{where}: failing.check: status {proc.returncode}, "
                        f"stderr {proc.stderr.decode()[:500]!r}")
    return len(examples) + 1


def installed_version(binary):
    out = run([binary, "--version"]).stdout.decode()
    m = re.search(r" version (\S+)", out)
    return m.group(1) if m else None


# Run by the interpreter against an installed module: a passing check, a
# failing one through assert_passes, and the module's own place.
PYTHON_PROBE = r"""
import sys, trovex
assert trovex.__file__.startswith(sys.argv[1]), trovex.__file__
assert trovex.check("CHECK: a\n", "a\n").passed
try:
    trovex.assert_passes("CHECK: a\nCHECK-NEXT: c\n", "a\nb\nc\n")
except trovex.CheckFailure as failure:
    first = str(failure).split("\n")[0]
    assert first.startswith("1 error; first: check:2: CHECK-NEXT: "), first
else:
    raise SystemExit("assert_passes passed a failing check")
print("ok")
"""


def check_python(python, package_dir, problems, where):
    """Imports the module installed in package_dir and checks with it."""
    for pattern in ("trovex/__init__.py", "trovex/_native*.so"):
        if not glob.glob(os.path.join(package_dir, pattern)):
            problems.append(f"{where}: {pattern} missing under {package_dir}")
            return
    env = {k: v for k, v in os.environ.items() if k not in ("TROVEX_OPTS", "PYTHONPATH")}
    env["PYTHONPATH"] = package_dir
    proc = run([python, "-c", PYTHON_PROBE, package_dir], env=env, cwd=package_dir)
    if proc.returncode != 0 or proc.stdout.decode().strip() != "ok":
        problems.append(f"{where}: the installed Python module failed:\n"
                        f"{proc.stdout.decode()}{proc.stderr.decode()[:2000]}")
    else:
        print(f"{where}: the Python module checks")


def check_install(cmake, build_dir, source_dir, scratch, problems, args):
    prefix = os.path.join(scratch, "prefix")
    proc = run([cmake, "--install", build_dir, "--prefix", prefix])
    if proc.returncode != 0:
        problems.append(f"cmake --install failed:\n{proc.stderr.decode()}")
        return
    expected = ["bin/trovex", "share/man/man1/trovex.1", "share/doc/trovex/copyright",
                "share/doc/trovex/examples/failing.check"]
    for rel in expected:
        if not os.path.isfile(os.path.join(prefix, rel)):
            problems.append(f"cmake --install: {rel} missing")
    if problems:
        return
    with open(os.path.join(prefix, "share/man/man1/trovex.1"), "rb") as f, \
            open(os.path.join(source_dir, "man/trovex.1"), "rb") as g:
        if f.read() != g.read():
            problems.append("cmake --install: the manual page differs from man/trovex.1")
    n = check_examples(os.path.join(prefix, "bin"),
                       os.path.join(prefix, "share/doc/trovex/examples"),
                       problems, "cmake --install")
    print(f"cmake --install: {n} example runs")
    if args.python:
        check_python(args.python, os.path.join(prefix, args.python_dir), problems,
                     "cmake --install")


def check_python_package(deb, args, scratch, problems):
    """The package python3-trovex: fields, files, lintian, and the module."""
    where = f"package {os.path.basename(deb)}"
    fields = {}
    for field in ("Package", "Section", "Depends", "Description"):
        fields[field] = run(["dpkg-deb", "-f", deb, field]).stdout.decode().strip()
    if fields["Package"] != "python3-trovex" or fields["Section"] != "python":
        problems.append(f"{where}: package {fields['Package']!r}, section {fields['Section']!r}")
    for needed in ("python3 (>= ", "python3 (<< ", "libc6", "libstdc++6"):
        if needed not in fields["Depends"]:
            problems.append(f"{where}: Depends lacks {needed!r}: {fields['Depends']!r}")
    if not fields["Description"]:
        problems.append(f"{where}: empty Description field")
    listing = run(["dpkg-deb", "-c", deb]).stdout.decode()
    for path in ("./usr/share/doc/python3-trovex/copyright",
                 "./usr/share/doc/python3-trovex/changelog.gz",
                 f"./usr/{args.python_dir}/trovex/__init__.py"):
        if not re.search(r"\s" + re.escape(path) + r"$", listing, re.M):
            problems.append(f"{where}: lacks {path}")
    if shutil.which("lintian"):
        proc = run(["lintian", "--fail-on", "error,warning", deb])
        if proc.returncode != 0:
            problems.append(f"{where}: lintian:\n{proc.stdout.decode()}{proc.stderr.decode()}")
    root = os.path.join(scratch, "python-root")
    proc = run(["dpkg", "-x", deb, root])
    if proc.returncode != 0:
        problems.append(f"{where}: dpkg -x failed:\n{proc.stderr.decode()}")
        return
    check_python(args.python, os.path.join(root, "usr", args.python_dir), problems, where)


def check_package(cpack, build_dir, source_dir, scratch, problems, args):
    outdir = os.path.join(scratch, "package")
    proc = run([cpack, "-G", "DEB", "-B", outdir,
                "--config", os.path.join(build_dir, "CPackConfig.cmake")], cwd=scratch)
    debs = glob.glob(os.path.join(outdir, "trovex_*.deb"))
    python_debs = glob.glob(os.path.join(outdir, "python3-trovex_*.deb"))
    others = set(glob.glob(os.path.join(outdir, "*.deb"))) - set(debs) - set(python_debs)
    if proc.returncode != 0 or len(debs) != 1 or others \
            or len(python_debs) > 1 or (args.python and not python_debs):
        problems.append(f"cpack failed ({proc.returncode}, packages "
                        f"{sorted(os.path.basename(d) for d in debs + python_debs + list(others))}):\n"
                        f"{proc.stdout.decode()}{proc.stderr.decode()}")
        return
    if python_debs and args.python:
        check_python_package(python_debs[0], args, scratch, problems)
    deb = debs[0]
    fields = {}
    for field in ("Package", "Version", "Architecture", "Maintainer", "Depends",
                  "Description"):
        fields[field] = run(["dpkg-deb", "-f", deb, field]).stdout.decode().strip()
    if fields["Package"] != "trovex":
        problems.append(f"package name {fields['Package']!r}")
    arch = run(["dpkg", "--print-architecture"]).stdout.decode().strip()
    if fields["Architecture"] != arch:
        problems.append(f"architecture {fields['Architecture']!r}, host is {arch!r}")
    for field in ("Maintainer", "Description"):
        if not fields[field]:
            problems.append(f"empty {field} field")
    # A program that needs shared libraries must depend on their packages;
    # a static one needs none.
    dynamic = run(["readelf", "-d", os.path.join(build_dir, "trovex")]).stdout.decode()
    if "(NEEDED)" in dynamic:
        if "libc6" not in fields["Depends"]:
            problems.append(f"Depends lacks libc6: {fields['Depends']!r}")
    elif fields["Depends"]:
        problems.append(f"static program with Depends: {fields['Depends']!r}")

    listing = run(["dpkg-deb", "-c", deb]).stdout.decode()
    for path in ("./usr/bin/trovex", "./usr/share/man/man1/trovex.1.gz",
                 "./usr/share/doc/trovex/copyright", "./usr/share/doc/trovex/changelog.gz"):
        if not re.search(r"\s" + re.escape(path) + r"$", listing, re.M):
            problems.append(f"package lacks {path}")

    root = os.path.join(scratch, "root")
    proc = run(["dpkg", "-x", deb, root])
    if proc.returncode != 0:
        problems.append(f"dpkg -x failed:\n{proc.stderr.decode()}")
        return
    binary = os.path.join(root, "usr/bin/trovex")
    version = installed_version(binary)
    if version != fields["Version"]:
        problems.append(f"package version {fields['Version']!r}, binary says {version!r}")
    with gzip.open(os.path.join(root, "usr/share/doc/trovex/changelog.gz")) as f:
        top = re.match(rb"trovex \(([^)]*)\)", f.read())
    if not top or top.group(1).decode() != fields["Version"]:
        problems.append(f"the changelog's latest entry is not version {fields['Version']}")
    with gzip.open(os.path.join(root, "usr/share/man/man1/trovex.1.gz")) as f, \
            open(os.path.join(source_dir, "man/trovex.1"), "rb") as g:
        if f.read() != g.read():
            problems.append("package: the manual page differs from man/trovex.1")
    n = check_examples(os.path.dirname(binary),
                       os.path.join(root, "usr/share/doc/trovex/examples"),
                       problems, "package")
    print(f"package {os.path.basename(deb)}: {n} example runs")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cmake", required=True)
    ap.add_argument("--cpack", required=True)
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--python", help="interpreter the Python module was built for")
    ap.add_argument("--python-dir", help="the module's folder relative to the prefix")
    args = ap.parse_args()
    args.build_dir = os.path.abspath(args.build_dir)
    args.source_dir = os.path.abspath(args.source_dir)

    missing = [tool for tool in ("dpkg", "dpkg-deb") if shutil.which(tool) is None]
    if not os.path.isfile(args.cpack) and shutil.which(args.cpack) is None:
        missing.append("cpack")
    if missing:
        print(f"skipped: {', '.join(missing)} not installed")
        return SKIP

    results = []
    with tempfile.TemporaryDirectory() as scratch:
        for name, step in (("install", check_install), ("package", check_package)):
            problems = []
            step(args.cmake if name == "install" else args.cpack,
                 args.build_dir, args.source_dir, scratch, problems, args)
            results.append((name, problems))
    failed = 0
    for name, problems in results:
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for p in problems:
                print("  " + p.replace("\n", "\n  "))
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
