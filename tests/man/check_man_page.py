#!/usr/bin/env python3
"""Checks the manual page against the options that trovex itself declares.

The program's --help-hidden output is the registry's own listing: every
option with its value name, its help text and, for enumerated options, the
choices with their help. --help lists the visible subset. This test reads
both, reads the OPTIONS section of man/trovex.1, and fails when

  - an option of the program has no entry in the page, or the page lists an
    option the program does not know;
  - an entry is filed in the wrong place: visible options outside the
    "Hidden options" subsection, hidden ones inside it;
  - an entry's tag shows another dash prefix or value name than the help;
  - an entry's text does not contain the option's help text (compared with
    runs of blanks and line breaks folded to one space), or a choice's;
  - the version in the page header is not the program's version;
  - groff, when installed, warns about the page.

With --subcommands NAME,... (for a program with sub-commands, such as
trovex-suite) each sub-command's own options (those its --help-hidden lists
beyond the program's) are compared with the page's subsection "Options of
NAME", and the program's options with the other subsections. An option that
several sub-commands share has an entry in each of their subsections.

Usage: check_man_page.py --bin PROGRAM [--subcommands NAME,...] MAN_PAGE
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

HIDDEN_SECTION = "Hidden options"


def fold(text):
    return " ".join(text.split())


# --- the program's side -------------------------------------------------

OPTION_LINE = re.compile(r"^  (-{1,2})([A-Za-z0-9][A-Za-z0-9-]*)(\S*)\s+- (.*)$")
CHOICE_LINE = re.compile(r"^    =(\S*)\s+-   (.*)$")


def parse_help(text):
    """Returns {name: option} from a categorized help listing.

    An option is a dict with the dash prefix, the value name (None when the
    header shows no value), the help text and the list of (choice, help).
    """
    options = {}
    option = None   # the option whose choices follow
    current = None  # the option or choice that continuation lines extend
    in_options = False
    for line in text.split("\n"):
        if line == "OPTIONS:":
            in_options = True
            continue
        if not in_options:
            continue
        m = OPTION_LINE.match(line)
        if m:
            dashes, name, rest, help_text = m.groups()
            value = None
            vm = re.fullmatch(r"\[?=<(.+)>\]?", rest)
            if rest and not vm:
                raise ValueError(f"unexpected option header: {line!r}")
            if vm:
                value = vm.group(1)
            current = {"dashes": dashes, "value": value, "help": [help_text],
                       "choices": []}
            if name in options:
                raise ValueError(f"option listed twice: {name}")
            options[name] = option = current
            continue
        m = CHOICE_LINE.match(line)
        if m and option is not None:
            choice = {"name": m.group(1), "help": [m.group(2)]}
            option["choices"].append(choice)
            current = choice
            continue
        if line.startswith("          ") and current is not None:
            current["help"].append(line.strip())
            continue
        if line.strip() == "This option category has no options.":
            continue
        if line.startswith(" "):
            raise ValueError(f"unexpected help line: {line!r}")
        option = current = None  # a blank line or a category title ends an entry
        if line and not line.endswith(":"):
            in_options = False  # the extra help after the last category
    for opt in options.values():
        opt["help"] = fold(" ".join(opt["help"]))
        for c in opt["choices"]:
            c["help"] = fold(" ".join(c["help"]))
    return options


def run_help(binary, flag, subcommand=None):
    env = {k: v for k, v in os.environ.items() if k != "TROVEX_OPTS"}
    words = [binary] + ([subcommand] if subcommand else []) + [flag]
    proc = subprocess.run(words, capture_output=True, env=env, timeout=60)
    if proc.returncode != 0:
        raise RuntimeError(f"{' '.join(words)} exited with {proc.returncode}")
    return proc.stdout.decode()


# --- the manual page's side ---------------------------------------------

ESCAPES = [
    (r"\(aq", "'"), (r"\(dq", '"'), (r"\(em", "--"), (r"\(en", "-"),
    (r"\(lq", '"'), (r"\(rq", '"'), (r"\(<=", "<="), (r"\-", "-"),
    (r"\&", ""), (r"\e", "\\"), (r"\ ", " "), (r"\c", ""),
]


def plain(text):
    """Turns roff text (one line, no request) into what a reader sees."""
    text = re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", text)
    for esc, repl in ESCAPES:
        text = text.replace(esc, repl)
    return text


def macro_text(line):
    """The visible text of a font macro line such as .B or .BR."""
    m = re.match(r"^\.(B|I|BI|IB|BR|RB|IR|RI|SM|SB)\s*(.*)$", line)
    if not m:
        return None
    args = re.findall(r'"((?:[^"]|"")*)"|(\S+)', m.group(2))
    words = [a if a else b for a, b in args]
    joiner = " " if len(m.group(1)) == 1 else ""
    return plain(joiner.join(words))


def parse_man_options(lines, per_subsection=False):
    """Returns {name: entry} for the OPTIONS section of the page.

    An entry is opened by .TP at the section's own level; its tag is the next
    line and its text runs to the next entry or subsection. Inside .RS/.RE,
    .TP entries are the choices of the enclosing option. With per_subsection
    the result is {subsection: {name: entry}} and a name may recur in
    different subsections.
    """
    entries = {}
    by_subsection = {}
    section = None
    subsection = None
    depth = 0
    entry = None
    choice = None
    expect_tag = None  # "option" or "choice" right after a .TP
    for raw in lines:
        line = raw.rstrip("\n")
        if line.startswith(".SH"):
            section = plain(line[3:].strip().strip('"'))
            entry = choice = None
            continue
        if section != "OPTIONS":
            continue
        if line.startswith('.\\"'):
            continue
        if line.startswith(".SS"):
            subsection = plain(line[3:].strip().strip('"'))
            entry = choice = None
            continue
        if line.startswith(".RS"):
            depth += 1
            continue
        if line.startswith(".RE"):
            depth -= 1
            choice = None
            continue
        if line.startswith(".TP"):
            expect_tag = "option" if depth == 0 else "choice"
            continue
        request = line.split()[0] if line.startswith(".") else None
        if request in (".PP", ".LP", ".P"):
            if depth == 0:
                entry = None  # what follows is no longer the entry's text
            continue
        if request in (".IP", ".PD", ".br", ".sp"):
            continue
        text = macro_text(line) if line.startswith(".") else plain(line)
        if text is None:
            raise ValueError(f"unexpected request in OPTIONS: {line!r}")
        if expect_tag == "option":
            m = re.match(r"^(-{1,2})([A-Za-z0-9][A-Za-z0-9-]*?)(?=$|=|\[)(.*)$", text)
            if not m:
                raise ValueError(f"cannot read the option tag {text!r}")
            dashes, name, rest = m.groups()
            if dashes == "-" and len(name) > 1:
                # A one-letter option with a glued value, as in -DVAR=VALUE.
                rest = name[1:] + rest
                name = name[0]
            if per_subsection:
                entries = by_subsection.setdefault(subsection, {})
            if name in entries:
                raise ValueError(f"the page lists --{name} twice")
            entry = {"dashes": dashes, "rest": rest, "text": [],
                     "hidden": subsection == HIDDEN_SECTION, "choices": {},
                     "subsection": subsection}
            entries[name] = entry
            choice = None
            expect_tag = None
            continue
        if expect_tag == "choice":
            if entry is None:
                raise ValueError(f"choice {text!r} outside an option entry")
            choice = []
            entry["choices"][text.strip()] = choice
            expect_tag = None
            continue
        if choice is not None:
            choice.append(text)
        elif entry is not None:
            entry["text"].append(text)
    groups = by_subsection.values() if per_subsection else [entries]
    for group in groups:
        for e in group.values():
            e["text"] = fold(" ".join(e["text"]))
            e["choices"] = {k: fold(" ".join(v)) for k, v in e["choices"].items()}
    return by_subsection if per_subsection else entries


# --- the comparison -----------------------------------------------------

def compare(all_options, visible, entries):
    problems = []
    for name, opt in sorted(all_options.items()):
        label = opt["dashes"] + name
        entry = entries.get(name)
        if entry is None:
            problems.append(f"{label}: missing from the manual page")
            continue
        hidden = name not in visible
        if entry["hidden"] != hidden:
            where = f"subsection '{entry['subsection']}'"
            problems.append(f"{label}: {'hidden' if hidden else 'visible'} option "
                            f"filed under {where}")
        if entry["dashes"] != opt["dashes"]:
            problems.append(f"{label}: the page writes it {entry['dashes']}{name}")
        if opt["value"] is None:
            if entry["rest"]:
                problems.append(f"{label}: takes no value but the page shows "
                                f"'{entry['rest']}'")
        elif opt["value"] not in entry["rest"]:
            problems.append(f"{label}: the page's tag '{entry['rest']}' does not "
                            f"name the value <{opt['value']}>")
        if opt["help"] not in entry["text"]:
            problems.append(f"{label}: help text not in the page\n"
                            f"    program: {opt['help']}\n    page:    {entry['text']}")
        names = [c["name"] for c in opt["choices"]]
        if list(entry["choices"]) != names:
            problems.append(f"{label}: choices {list(entry['choices'])} in the page, "
                            f"{names} in the program")
        for c in opt["choices"]:
            text = entry["choices"].get(c["name"])
            if text is not None and c["help"] not in text:
                problems.append(f"{label}={c['name']}: choice help not in the page\n"
                                f"    program: {c['help']}\n    page:    {text}")
    for name in sorted(set(entries) - set(all_options)):
        problems.append(f"{entries[name]['dashes']}{name}: in the manual page but "
                        f"not an option of the program")
    return problems


def check_header(binary, lines):
    env = {k: v for k, v in os.environ.items() if k != "TROVEX_OPTS"}
    out = subprocess.run([binary, "--version"], capture_output=True, env=env,
                         timeout=60).stdout.decode()
    m = re.search(r" version (\S+)", out)
    th = next((l for l in lines if l.startswith(".TH ")), None)
    if not m or th is None:
        return ["cannot read the program's version or the page's .TH line"]
    if f'"Trovex {m.group(1)}"' not in th:
        return [f"page header {th.strip()!r} does not name version {m.group(1)}"]
    return []


def check_groff(page):
    groff = shutil.which("groff")
    if groff is None:
        print("groff not installed: roff warnings not checked")
        return []
    proc = subprocess.run([groff, "-man", "-Tutf8", "-ww", "-z", page],
                          capture_output=True, timeout=60)
    warnings = proc.stderr.decode().strip()
    return [f"groff warns:\n{warnings}"] if warnings or proc.returncode else []


def compare_subcommands(binary, subcommands, program_options, visible, lines):
    """Compares each sub-command's own options with its subsection, and the
    program's options with the remaining subsections."""
    sections = parse_man_options(lines, per_subsection=True)
    problems = []
    own_sections = set()
    for sub in subcommands:
        section = f"Options of {sub}"
        own_sections.add(section)
        listed = parse_help(run_help(binary, "--help-hidden", sub))
        own = {n: o for n, o in listed.items() if n not in program_options}
        own_visible = set(parse_help(run_help(binary, "--help", sub)))
        if section not in sections:
            problems.append(f"no subsection '{section}' in the page")
        problems += [f"{sub}: {p}" for p in
                     compare(own, own_visible, sections.get(section, {}))]
    rest = {}
    for section, entries in sections.items():
        if section in own_sections:
            continue
        for name, entry in entries.items():
            if name in rest:
                problems.append(f"{entry['dashes']}{name}: listed twice outside "
                                f"the sub-commands' subsections")
            rest[name] = entry
    problems += compare(program_options, visible, rest)
    return problems, sum(len(e) for e in sections.values())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--subcommands", default="",
                    help="comma-separated sub-commands whose options are "
                         "checked in subsections 'Options of NAME'")
    ap.add_argument("page")
    args = ap.parse_args()
    subcommands = [s for s in args.subcommands.split(",") if s]

    try:
        all_options = parse_help(run_help(args.bin, "--help-hidden"))
        visible = set(parse_help(run_help(args.bin, "--help")))
        with open(args.page, encoding="utf-8") as f:
            lines = f.readlines()
        if subcommands:
            option_problems, compared = compare_subcommands(
                args.bin, subcommands, all_options, visible, lines)
        else:
            entries = parse_man_options(lines)
            option_problems = compare(all_options, visible, entries)
            compared = len(all_options)
    except (ValueError, RuntimeError, OSError) as e:
        print(f"FAIL reading: {e}")
        print("0 passed, 1 failed")
        return 1

    checks = [
        ("options", option_problems),
        ("header", check_header(args.bin, lines)),
        ("groff", check_groff(args.page)),
    ]
    failed = 0
    for name, problems in checks:
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for p in problems:
                print("  " + p)
    print(f"{compared} options compared")
    print(f"{len(checks) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
