#!/usr/bin/env python3
"""Installs Trovex the two ways a user would and runs the installed binary.

1. `cmake --install BUILD --prefix P`: P/bin/trovex, the manual page, the
   copyright file and the examples must be there, and the installed binary
   must check an example.
2. The Debian packages: CPack builds trovex and trovex-dev from the same
   build tree, their control fields and file lists are checked, `dpkg -x`
   unpacks them into a scratch root, and the unpacked /usr/bin/trovex runs
   every example with the command written in the example's RUN: line, and
   the failing example with the command that scripts/trovex shows; a
   program using the library (examples/embedding/CheckOnce.cpp) is compiled
   with the unpacked trovex.pc's flags and run.

Exits with 77 (a skipped test for ctest) when cmake's cpack or the Debian
package tools are not installed.

Usage: check_package.py --cmake CMAKE --cpack CPACK --build-dir DIR --source-dir DIR
                        [--cxx CXX]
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

from step_report import lintian_problems, missing_tools, report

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


def check_install(cmake, build_dir, source_dir, scratch, problems):
    prefix = os.path.join(scratch, "prefix")
    proc = run([cmake, "--install", build_dir, "--prefix", prefix])
    if proc.returncode != 0:
        problems.append(f"cmake --install failed:\n{proc.stderr.decode()}")
        return
    expected = ["bin/trovex", "share/man/man1/trovex.1", "share/man/man1/trovex-suite.1",
                "share/doc/trovex/copyright",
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


def check_dev_package(deb, root, source_dir, cxx, scratch, problems):
    """trovex-dev: its fields, its files, and a program built with its
    pkg-config file where it was unpacked (the file finds its prefix from
    its own place)."""
    fields = {f: run(["dpkg-deb", "-f", deb, f]).stdout.decode().strip()
              for f in ("Section", "Depends", "Architecture", "Description")}
    if fields["Section"] != "libdevel" or "libncurses-dev" not in fields["Depends"] \
            or not fields["Description"].startswith("library and GoogleTest matcher"):
        problems.append(f"trovex-dev fields: {fields!r}")
    listing = run(["dpkg-deb", "-c", deb]).stdout.decode()
    for pattern in (r"/usr/include/trovex/Check\.h", r"/usr/include/trovex/testing/\w+\.h",
                    r"/usr/lib/(\S+/)?libtrovex\.a", r"/usr/lib/(\S+/)?libtrovex-gtest\.a",
                    r"/usr/lib/(\S+/)?cmake/Trovex/TrovexConfig\.cmake",
                    r"/usr/lib/(\S+/)?cmake/Trovex/TrovexConfigVersion\.cmake",
                    r"/usr/lib/(\S+/)?pkgconfig/trovex\.pc",
                    r"/usr/share/doc/trovex-dev/copyright"):
        if not re.search(r"\s\." + pattern + "$", listing, re.M):
            problems.append(f"trovex-dev lacks {pattern}")
    if re.search(r"/usr/bin/|/usr/share/man/", listing):
        problems.append("trovex-dev holds files of the command's package")
    if cxx is None or shutil.which("pkg-config") is None:
        return
    pc = glob.glob(os.path.join(root, "usr/lib/**/trovex.pc"), recursive=True)
    if len(pc) != 1:
        return
    env = dict(os.environ, PKG_CONFIG_PATH=os.path.dirname(pc[0]))
    flags = run(["pkg-config", "--cflags", "--libs", "trovex"], env=env).stdout.decode().split()
    program = os.path.join(scratch, "check_once")
    proc = run([cxx, "-std=c++17", "-o", program,
                os.path.join(source_dir, "examples/embedding/CheckOnce.cpp")] + flags)
    if proc.returncode != 0:
        problems.append(f"trovex-dev: building CheckOnce.cpp with {' '.join(flags)} failed:\n"
                        f"{proc.stderr.decode()[:3000]}")
        return
    proc = run([program])
    if proc.returncode != 0 or proc.stdout != b"status 0\n":
        problems.append(f"trovex-dev: CheckOnce exited with {proc.returncode}: "
                        f"{proc.stdout.decode()}{proc.stderr.decode()[:2000]}")


def check_package(cpack, build_dir, source_dir, scratch, problems, cxx=None):
    outdir = os.path.join(scratch, "package")
    proc = run([cpack, "-G", "DEB", "-B", outdir,
                "--config", os.path.join(build_dir, "CPackConfig.cmake")], cwd=scratch)
    debs = glob.glob(os.path.join(outdir, "*.deb"))
    # Other packages of the same build (the Python module's) have tests of
    # their own.
    names = {run(["dpkg-deb", "-f", d, "Package"]).stdout.decode().strip(): d for d in debs}
    if proc.returncode != 0 or "trovex" not in names or "trovex-dev" not in names:
        problems.append(f"cpack failed ({proc.returncode}, packages {sorted(names)}, "
                        f"expected trovex and trovex-dev among them):\n"
                        f"{proc.stdout.decode()}{proc.stderr.decode()}")
        return
    deb = names["trovex"]
    problems.extend(lintian_problems([deb, names["trovex-dev"]]))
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

    listing = run(["dpkg-deb", "-c", deb]).stdout.decode()
    for path in ("./usr/bin/trovex", "./usr/bin/trovex-suite",
                 "./usr/share/man/man1/trovex.1.gz",
                 "./usr/share/man/man1/trovex-suite.1.gz",
                 "./usr/share/bash-completion/completions/trovex",
                 "./usr/share/bash-completion/completions/trovex-suite",
                 "./usr/share/doc/trovex/copyright", "./usr/share/doc/trovex/changelog.gz"):
        if not re.search(r"\s" + re.escape(path) + r"$", listing, re.M):
            problems.append(f"package lacks {path}")

    root = os.path.join(scratch, "root")
    for package in (deb, names["trovex-dev"]):
        proc = run(["dpkg", "-x", package, root])
        if proc.returncode != 0:
            problems.append(f"dpkg -x failed:\n{proc.stderr.decode()}")
            return
    check_dev_package(names["trovex-dev"], root, source_dir, cxx, scratch, problems)
    binary = os.path.join(root, "usr/bin/trovex")
    # The packaged programs use the system's terminfo library: the package
    # depends on it (and on the C library).
    dynamic = run(["readelf", "-d", binary]).stdout.decode()
    if "libtinfo" not in dynamic:
        problems.append("the packaged trovex does not use the shared terminfo library")
    for needed in ("libc6", "libtinfo6"):
        if needed not in fields["Depends"]:
            problems.append(f"Depends lacks {needed}: {fields['Depends']!r}")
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
    print(f"packages {os.path.basename(deb)}, {os.path.basename(names['trovex-dev'])}: "
          f"{n} example runs")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cmake", required=True)
    ap.add_argument("--cpack", required=True)
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--cxx")
    args = ap.parse_args()
    args.build_dir = os.path.abspath(args.build_dir)
    args.source_dir = os.path.abspath(args.source_dir)

    missing = missing_tools(args.cpack)
    if missing:
        print(f"skipped: {', '.join(missing)} not installed")
        return SKIP

    results = []
    with tempfile.TemporaryDirectory() as scratch:
        for name, step in (("install", check_install), ("package", check_package)):
            problems = []
            if name == "install":
                step(args.cmake, args.build_dir, args.source_dir, scratch, problems)
            else:
                step(args.cpack, args.build_dir, args.source_dir, scratch, problems,
                     args.cxx)
            results.append((name, problems))
    return report(results)


if __name__ == "__main__":
    sys.exit(main())
