#!/usr/bin/env python3
"""Lints the project's own check files and compares with what is expected.

The check files are the bundled examples (examples/**/*.check, the test
files examples/**/*.test and the example source that carries its own
checks) and every check file embedded in the end-to-end cases under
tests/tool/e2e (an "@@ file NAME" section that a run line hands to trovex
as its check file, or any *.check / *.chk section). Each embedded file is
linted with the prefixes its case's trovex commands give it
(--check-prefix, --check-prefixes, --comment-prefixes, response files
included), once per distinct set.

Every expected finding is listed in lint_project_expected.txt, one
"FILE:LINE: MESSAGE" a line (FILE relative to the source tree, a case's
file as CASE.t/NAME), or "FILE: ERROR" for a file that cannot be linted
with its prefixes. Any other finding, or an expected one that is gone,
fails the test: a case that tests misspelt directives on purpose must be
listed, and a clean suite must stay quiet.

Usage: lint_project.py --suite PATH-TO-trovex-suite --source SOURCE-DIR
"""
import argparse
import glob
import os
import re
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tool", "e2e"))
from run_cases import parse_case  # noqa: E402

FINDING = re.compile(r"^(.*?):(\d+):(\d+): error: (.*)$")


def expand_words(words, files, depth=0):
    """Replaces "@NAME" words by the words of the case's file NAME."""
    out = []
    for w in words:
        if w.startswith("@") and w[1:] in files and depth < 8:
            inner = shlex.split(files[w[1:]].decode("utf-8", "replace"))
            out += expand_words(inner, files, depth + 1)
        else:
            out.append(w)
    return out


def option_value(word, name, following):
    """The value of --name=V, -name=V, --name V or -name V, else None."""
    for dashes in ("--", "-"):
        if word.startswith(dashes + name + "="):
            return word[len(dashes + name) + 1:], False
        if word == dashes + name and following is not None:
            return following, True
    return None, False


def trovex_runs(command, files):
    """(check file, prefixes, comment prefixes) of each trovex command."""
    runs = []
    try:
        lexer = shlex.shlex(command, posix=True, punctuation_chars=";&|()<>")
        lexer.whitespace_split = True
        tokens = list(lexer)
    except ValueError:
        return runs
    segments, current = [], []
    for t in tokens:
        if t and all(c in ";&|()<>" for c in t):
            segments.append(current)
            current = []
        else:
            current.append(t)
    segments.append(current)
    for seg in segments:
        for i, w in enumerate(seg):
            if os.path.basename(w) != "trovex":
                continue
            words = expand_words(seg[i + 1:], files)
            check, prefixes, comments = None, [], []
            j = 0
            while j < len(words):
                w = words[j]
                nxt = words[j + 1] if j + 1 < len(words) else None
                matched = False
                for name, into in (("check-prefixes", prefixes),
                                   ("check-prefix", prefixes),
                                   ("comment-prefixes", comments)):
                    value, used_next = option_value(w, name, nxt)
                    if value is not None:
                        into += [p for p in value.split(",") if p]
                        j += 2 if used_next else 1
                        matched = True
                        break
                if matched:
                    continue
                if w in ("--input-file", "-input-file"):
                    j += 2
                    continue
                if not w.startswith("-") and check is None:
                    check = w
                j += 1
            if check is not None:
                runs.append((check, tuple(prefixes), tuple(comments)))
            break
    return runs


def lint(suite, path, prefixes, comments, cwd):
    argv = [suite, "lint"]
    argv += ["--check-prefix=" + p for p in prefixes]
    if comments:
        argv.append("--comment-prefixes=" + ",".join(comments))
    argv.append(path)
    proc = subprocess.run(argv, cwd=cwd, capture_output=True, text=True,
                          errors="replace", env={**os.environ, "TERM": "dumb"})
    if proc.returncode not in (0, 1):
        return None, proc.stderr.strip()
    found = []
    for line in proc.stdout.splitlines():
        m = FINDING.match(line)
        if m:
            found.append((int(m.group(2)), m.group(4)))
    if (proc.returncode == 1) != bool(found):
        return None, "status %d with %d findings" % (proc.returncode, len(found))
    return found, None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--suite", required=True)
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    suite = os.path.abspath(args.suite)
    source = os.path.abspath(args.source)

    got = set()
    files_reported = set()
    problems = []
    examined = 0

    examples = sorted(
        glob.glob(os.path.join(source, "examples", "**", "*.check"), recursive=True)
        + glob.glob(os.path.join(source, "examples", "**", "*.test"), recursive=True))
    examples.append(os.path.join(source, "examples", "diagnostics.c"))
    for path in examples:
        examined += 1
        rel = os.path.relpath(path, source)
        found, error = lint(suite, path, (), (), os.path.dirname(path))
        if error:
            problems.append("%s: lint failed: %s" % (rel, error))
            continue
        for line, message in found:
            got.add("%s:%d: %s" % (rel, line, message))
            files_reported.add(rel)

    cases = sorted(glob.glob(os.path.join(source, "tests", "tool", "e2e", "**",
                                          "*.t"), recursive=True))
    for case_path in cases:
        case = parse_case(case_path)
        files = dict(case["files"])
        settings = {}
        for check, prefixes, comments in trovex_runs(case["run"], files):
            if check in files:
                settings.setdefault(check, set()).add((prefixes, comments))
        for name in files:
            if name.endswith((".check", ".chk")) and name not in settings:
                settings[name] = {((), ())}
        rel_case = os.path.relpath(case_path, source)
        with tempfile.TemporaryDirectory() as scratch:
            for name, body in files.items():
                full = os.path.join(scratch, name)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "wb") as f:
                    f.write(body)
            for name in sorted(settings):
                examined += 1
                for prefixes, comments in sorted(settings[name]):
                    found, error = lint(suite, name, prefixes, comments, scratch)
                    where = "%s/%s" % (rel_case, name)
                    if error:
                        # Cases that test invalid prefixes on purpose.
                        got.add("%s: %s" % (where, error))
                        files_reported.add(where)
                        continue
                    for line, message in found:
                        got.add("%s:%d: %s" % (where, line, message))
                        files_reported.add(where)

    expected_path = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                 "lint_project_expected.txt")
    expected = set()
    with open(expected_path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                expected.add(line)

    for item in sorted(got - expected):
        problems.append("unexpected: " + item)
    for item in sorted(expected - got):
        problems.append("expected but not reported: " + item)
    print("examined %d check files; %d findings in %d files"
          % (examined, len(got), len(files_reported)))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
