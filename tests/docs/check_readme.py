#!/usr/bin/env python3
"""Runs the shell sessions that README.md shows and compares their output.

A session is an indented code block whose first line starts with "$ ": each
"$ COMMAND" line is run by bash (standard error joined to standard output)
and must print exactly the block's lines up to the next "$ " line. A file a
session uses is shown before it as a line "`NAME`:" followed by an indented
block holding the file's lines (a session may follow in the same block). Sessions run in one scratch folder with
every such file, with `trovex` (and each --tool program) on PATH.

Usage: check_readme.py --bin build/trovex [--tool NAME=PATH]... README.md
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile


def blocks(lines):
    """(index of the line before the block, block lines) of indented blocks."""
    i = 0
    while i < len(lines):
        if lines[i].startswith("    ") and (i == 0 or lines[i - 1].strip() == ""):
            start = i
            body = []
            while i < len(lines) and (lines[i].startswith("    ") or
                                      (lines[i] == "" and i + 1 < len(lines)
                                       and lines[i + 1].startswith("    "))):
                body.append(lines[i][4:])
                i += 1
            yield start, body
        else:
            i += 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tool", action="append", default=[])
    ap.add_argument("readme")
    args = ap.parse_args()
    with open(args.readme) as f:
        lines = f.read().split("\n")

    files = {}
    sessions = []
    for start, body in blocks(lines):
        label = lines[start - 2] if start >= 2 else ""
        m = re.fullmatch(r"`([\w.-]+)`:", label)
        if m:
            # The file's lines, up to a session that shares its block.
            end = next((k for k, line in enumerate(body) if line.startswith("$ ")),
                       len(body))
            text = body[:end]
            while text and text[-1] == "":
                text.pop()
            files[m.group(1)] = "".join(line + "\n" for line in text)
            body = body[end:]
        if body and body[0].startswith("$ "):
            commands = []
            for line in body:
                if line.startswith("$ "):
                    commands.append([line[2:], []])
                else:
                    commands[-1][1].append(line)
            sessions.extend(commands)

    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        bindir = os.path.join(scratch, ".bin")
        os.mkdir(bindir)
        os.symlink(os.path.abspath(args.bin), os.path.join(bindir, "trovex"))
        for tool in args.tool:
            name, path = tool.split("=", 1)
            os.symlink(os.path.abspath(path), os.path.join(bindir, name))
        for name, text in files.items():
            with open(os.path.join(scratch, name), "w") as f:
                f.write(text)
        env = {k: v for k, v in os.environ.items()
               if k not in ("TROVEX_OPTS", "TERM", "NO_COLOR", "CI")}
        env["PATH"] = bindir + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        for command, expected in sessions:
            proc = subprocess.run(["bash", "-c", "{ " + command + "\n} 2>&1"], cwd=scratch,
                                  env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, text=True)
            want = "".join(line + "\n" for line in expected)
            if proc.stdout != want:
                failures += 1
                print(f"FAIL $ {command}\n--- README\n{want}--- printed\n{proc.stdout}---")
    print(f"{len(sessions) - failures} of {len(sessions)} README sessions print what "
          f"the README shows ({len(files)} files)")
    return 1 if failures or not sessions else 0


if __name__ == "__main__":
    sys.exit(main())
