#!/usr/bin/env python3
"""Sources the generated bash completion scripts in bash and asks them for
completions, as the shell does when Tab is pressed: the command line up to
the cursor in COMP_LINE/COMP_POINT, its words (split at "=" too, as bash
does by default) in COMP_WORDS.

Usage: check_completion.py COMPLETIONS_DIR
"""
import subprocess
import sys

# (command line up to the cursor, expected replies in order)
CASES = [
    ("trovex --dump-input=", "help always fail never"),
    ("trovex --che", "--check-prefix= --check-prefixes="),
    ("trovex -dump-input-filter=annotation", "annotation-full annotation"),
    ("trovex --dump-input a", "always"),
    ("trovex --input-file=dat", "data.txt"),
    ("trovex tests.ch", "tests.check"),
    ("trovex --vv", "--vv"),
    ("trovex-suite up", "update"),
    ("trovex-suite update --mo", "--mode="),
    ("trovex-suite update --mode=", "fix all"),
    ("trovex-suite lint --check", "--check-prefix="),
    ("trovex-suite generate --input-file d", "data.txt"),
]

DRIVER = r'''
source "$DIR/trovex"
source "$DIR/trovex-suite"
ask() {
  COMP_LINE=$1 COMP_POINT=${#1}
  # bash breaks words at blanks and at the characters of COMP_WORDBREAKS
  local spaced=${1//=/ = }
  read -ra COMP_WORDS <<< "$spaced"
  [[ $spaced == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
  COMPREPLY=()
  local spec; spec=$(complete -p "${COMP_WORDS[0]}")
  local function=${spec#*-F }; function=${function%% *}
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
  printf '%s\n' "${COMPREPLY[*]}"
}
while IFS= read -r line; do ask "$line"; done
'''


def main():
    import os
    import tempfile
    directory = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as scratch:
        for name in ("data.txt", "tests.check"):
            open(os.path.join(scratch, name), "w").close()
        proc = subprocess.run(
            ["bash", "-c", DRIVER], cwd=scratch, capture_output=True, text=True,
            input="".join(line + "\n" for line, _ in CASES),
            env=dict(os.environ, DIR=directory))
    got = proc.stdout.split("\n")
    failures = 0
    for i, (line, want) in enumerate(CASES):
        have = got[i] if i < len(got) else "<nothing>"
        if have != want:
            failures += 1
            print(f"FAIL [{line}]: expected [{want}], got [{have}]")
    if proc.stderr:
        failures += 1
        print("bash wrote to standard error:\n" + proc.stderr)
    print(f"{len(CASES) - failures} of {len(CASES)} completions as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
