"""What the packaging checks share: the tools they need before they can
run, and the report they end with (one FAIL block per step that found
problems, then a count line)."""
import os
import shutil
import subprocess


def missing_tools(cpack):
    """The names of the tools that building and reading a Debian package
    needs and this machine lacks; cpack is a path or a command name."""
    missing = [tool for tool in ("dpkg", "dpkg-deb") if shutil.which(tool) is None]
    if not os.path.isfile(cpack) and shutil.which(cpack) is None:
        missing.append("cpack")
    return missing


def report(results):
    """results: (step name, list of problem texts) pairs. Prints the report
    and returns 1 when any step found a problem, otherwise 0."""
    failed = 0
    for name, problems in results:
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for p in problems:
                print("  " + p.replace("\n", "\n  "))
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


def lintian_problems(debs):
    """lintian's errors and warnings on the packages (pedantic, info tags
    shown but not counted), one problem text per package with any; nothing
    when lintian is not installed (scripts/test installs it)."""
    if shutil.which("lintian") is None:
        print("lintian not installed: packages not linted")
        return []
    problems = []
    for deb in debs:
        proc = subprocess.run(["lintian", "-I", "--pedantic", "--fail-on", "error,warning",
                               deb], capture_output=True, timeout=600)
        tags = [line for line in proc.stdout.decode().split("\n")
                if line.startswith(("E: ", "W: "))]
        if proc.returncode != 0 or tags:
            problems.append(f"lintian on {os.path.basename(deb)}:\n" + "\n".join(tags)
                            + proc.stderr.decode()[-2000:].replace(
                                "running with root privileges is not recommended!\n", ""))
    print(f"lintian: {len(debs)} packages linted")
    return problems
