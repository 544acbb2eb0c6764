#!/usr/bin/env python3
"""Runs the end-to-end cases of one folder against the real trovex binary.

A case is a *.t file made of sections, each opened by a line "@@ KIND [ARGS]":

    @@ run COMMAND       the command, run by bash in a scratch folder where
                         `trovex` (and each --tool program) is on PATH
                         (required, one line)
    @@ file NAME         a file written into the scratch folder
    @@ stdin             bytes given to standard input (default: none)
    @@ env               KEY=VALUE lines added to the environment
    @@ status N          the expected exit status (default 0); "abort" for SIGABRT
    @@ stdout            the exact expected standard output (default: empty)
    @@ stderr            the exact expected standard error (default: empty)
    @@ skip-if-env NAME  skip the case when NAME is set in the environment
                         (for instance ASAN_OPTIONS, for a case that the
                         sanitizer runtime cannot run)

Lines before the first section are a comment. A section's content is its lines
joined with "\\n" plus a final "\\n"; an empty section is zero bytes. After the
kind, the word "noeol" drops the final line feed and "escapes" reads \\n \\r
\\t \\e \\0 \\xHH and \\\\ in the content.

Usage: run_cases.py --bin PATH [--tool NAME=PATH]... DIR_OR_FILE...
"""
import argparse
import os
import signal
import subprocess
import sys
import tempfile


def unescape(raw):
    out = bytearray()
    i = 0
    simple = {ord("n"): b"\n", ord("r"): b"\r", ord("t"): b"\t",
              ord("e"): b"\x1b", ord("0"): b"\x00", ord("\\"): b"\\"}
    while i < len(raw):
        c = raw[i]
        if c == 0x5C and i + 1 < len(raw):
            n = raw[i + 1]
            if n in simple:
                out += simple[n]
                i += 2
                continue
            if n == ord("x") and i + 3 < len(raw):
                out.append(int(raw[i + 2:i + 4].decode(), 16))
                i += 4
                continue
        out.append(c)
        i += 1
    return bytes(out)


def parse_case(path):
    sections = []
    current = None
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    for line in lines:
        if line.startswith(b"@@ "):
            words = line[3:].decode().split(" ")
            kind = words[0]
            if kind == "run":
                current = {"kind": kind, "arg": line[3 + 4:].decode(), "flags": [], "lines": []}
            else:
                flags = [w for w in words[1:] if w in ("noeol", "escapes")]
                args = [w for w in words[1:] if w not in ("noeol", "escapes")]
                current = {"kind": kind, "arg": " ".join(args), "flags": flags, "lines": []}
            sections.append(current)
        elif current is not None:
            current["lines"].append(line)
    case = {"files": [], "stdin": b"", "env": {}, "status": "0",
            "stdout": b"", "stderr": b"", "run": None, "skip_if_env": []}
    for s in sections:
        body = b"\n".join(s["lines"])
        if s["lines"] and "noeol" not in s["flags"]:
            body += b"\n"
        if "escapes" in s["flags"]:
            body = unescape(body)
        k = s["kind"]
        if k == "run":
            case["run"] = s["arg"]
        elif k == "file":
            case["files"].append((s["arg"], body))
        elif k == "env":
            for ln in s["lines"]:
                key, _, value = ln.decode().partition("=")
                case["env"][key] = value
        elif k == "status":
            case["status"] = s["arg"]
        elif k in ("stdin", "stdout", "stderr"):
            case[k] = body
        elif k == "skip-if-env":
            case["skip_if_env"].append(s["arg"])
        else:
            raise ValueError(f"{path}: unknown section @@ {k}")
    if case["run"] is None:
        raise ValueError(f"{path}: no @@ run section")
    return case


def visible(data):
    text = data.decode("utf-8", "backslashreplace")
    return (text.replace("\r", "\\r").replace("\t", "\\t").replace("\x1b", "\\e")
            .replace(" \n", "\u2423\n"))


def run_case(path, binary, tools=()):
    """The list of problems, or None when the case is skipped."""
    case = parse_case(path)
    if any(os.environ.get(name) for name in case["skip_if_env"]):
        return None
    with tempfile.TemporaryDirectory() as scratch:
        bindir = os.path.join(scratch, ".bin")
        os.mkdir(bindir)
        os.symlink(os.path.abspath(binary), os.path.join(bindir, "trovex"))
        for name, tool in tools:
            os.symlink(os.path.abspath(tool), os.path.join(bindir, name))
        for name, body in case["files"]:
            full = os.path.join(scratch, name)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(body)
        env = {k: v for k, v in os.environ.items()
               if k not in ("TROVEX_OPTS", "TERM", "ZORVAN_SYMBOLIZER_PATH")}
        env["PATH"] = bindir + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        env.update(case["env"])
        proc = subprocess.run(["bash", "-c", case["run"]], cwd=scratch, env=env,
                              input=case["stdin"], capture_output=True,
                              timeout=float(os.environ.get("TROVEX_CASE_TIMEOUT", "60")))
    code = proc.returncode
    got_status = "abort" if code == -signal.SIGABRT else (
        f"signal {-code}" if code < 0 else str(code))
    problems = []
    if got_status != case["status"]:
        problems.append(f"status: expected {case['status']}, got {got_status}")
    for stream in ("stdout", "stderr"):
        got = getattr(proc, stream)
        if got != case[stream]:
            problems.append(f"{stream} differs\n--- expected\n{visible(case[stream])}"
                            f"--- actual\n{visible(got)}---")
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tool", action="append", default=[],
                    help="NAME=PATH: another program put on PATH as NAME")
    ap.add_argument("paths", nargs="+")
    args = ap.parse_args()
    cases = []
    for p in args.paths:
        if os.path.isdir(p):
            cases += sorted(os.path.join(p, n) for n in os.listdir(p) if n.endswith(".t"))
        else:
            cases.append(p)
    failed = 0
    skipped = 0
    for c in cases:
        problems = run_case(c, args.bin, [t.split("=", 1) for t in args.tool])
        if problems is None:
            skipped += 1
            print(f"SKIP {c}")
        elif problems:
            failed += 1
            print(f"FAIL {c}")
            for pr in problems:
                print("  " + pr.replace("\n", "\n  "))
    print(f"{len(cases) - failed - skipped} passed, {failed} failed"
          + (f", {skipped} skipped" if skipped else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
