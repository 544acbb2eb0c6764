#!/usr/bin/env python3
"""Builds the benchmark workloads: compiler output and check files that pass
by construction.

A seeded generator writes C++ functions, compiles them once with
`g++ -S -O2` and replicates the assembly with renamed symbols and labels up
to the requested sizes. For every function copy the check file gets a LABEL
and a handful of directives (fixed strings, NEXT lines, regex blocks,
string-variable captures and uses, a numeric capture and a [[#N+1]] use, a
NOT of an absent text, a shuffled DAG group). Each directive is placed by
simulating the search, so every workload passes. Beside each check file lie
the reference pattern lists for grep: <name>.fixed (fixed strings, for
grep -F) and <name>.regex (the same directives as extended expressions, for
grep -E).

Usage: gen_workloads.py [--out DIR] [--seed N] [--sizes 1,10,100]
                        [--heavy-sizes 10,100] [--heavy-take F]
                        [--long-line-size BYTES]
Writes into DIR (default bench/out): cc-<N>mb.{s,check,fixed,regex},
small.*, many-directives.*, long-lines.*, fail-dump.*, implicit-nots.*
(10,000 directives under 1,000 implicit NOT patterns, given through the
response file implicit-nots.args), regex-heavy-<N>mb.* (the directive mix
of a real check file with freshly drawn immediates in every function copy,
so that nearly every expression is distinct) and long-tail.* (three long
lines whose directives' literals sit at their very ends).
"""

import argparse
import bisect
import os
import random
import re
import subprocess
import sys
import tempfile

# ---------------------------------------------------------------------------
# C++ source generation


def make_cpp(rng, count):
    out = ['#include <cstring>', '#include <cstdint>',
           'extern "C" int ext_sink(int);',
           'extern "C" long ext_log(const char *, long);',
           'extern "C" double ext_scale(double);']
    for i in range(count):
        kind = rng.randrange(5)
        a, b, c = rng.randrange(2, 97), rng.randrange(3, 61), rng.randrange(1, 9)
        name = 'fn_%d' % i
        if kind == 0:
            out.append(f'''extern "C" int {name}(int *v, int n) {{
  int s = {a};
  for (int i = 0; i < n; ++i) {{
    if (v[i] > {b}) s += v[i] * {c}; else s -= v[i] >> {c % 5 + 1};
  }}
  if (s < 0) return ext_sink(s);
  return s ^ {a * 7};
}}''')
        elif kind == 1:
            out.append(f'''extern "C" long {name}(const char *p, long k) {{
  long h = {a * 1009};
  while (*p) {{ h = h * {b} + (unsigned char)*p++; if (h & {1 << c}) h ^= k; }}
  if (k > {a}) return ext_log("{name} large", h);
  return h + std::strlen(p);
}}''')
        elif kind == 2:
            out.append(f'''extern "C" double {name}(const double *x, int n, double t) {{
  double acc = {a}.5;
  for (int i = 0; i < n; i += {c}) {{
    double y = x[i] * t + {b}.25;
    acc = y > acc ? y : acc - {c}.0;
  }}
  return ext_scale(acc);
}}''')
        elif kind == 3:
            out.append(f'''extern "C" int {name}(int a, int b, int c) {{
  switch ((a + b) & 7) {{
  case 0: return a * {a} + c;
  case 1: return ext_sink(b - {b});
  case 2: return (a << {c}) | b;
  case 3: return c ? a / c : {a};
  case 5: return a % {b + 1} - c;
  default: break;
  }}
  for (int i = 0; i < c; ++i) a = a * {c + 2} + b;
  return a - ext_sink(c);
}}''')
        else:
            out.append(f'''struct S{i} {{ int64_t a; int32_t b; int16_t c[{c + 2}]; }};
extern "C" int64_t {name}(S{i} *s, int n) {{
  int64_t t = 0;
  for (int i = 0; i < n; ++i) {{
    s[i].a += s[i].b * {a};
    t += s[i].c[i % {c + 2}] - {b};
    if (t > {a * 1000}) t = ext_sink((int)t);
  }}
  return t;
}}''')
    return '\n'.join(out) + '\n'


def compile_functions(rng, count):
    src = make_cpp(rng, count)
    with tempfile.TemporaryDirectory() as tmp:
        cpp = os.path.join(tmp, 'gen.cpp')
        asm = os.path.join(tmp, 'gen.s')
        with open(cpp, 'w') as f:
            f.write(src)
        subprocess.run(['g++', '-S', '-O2', '-o', asm, cpp], check=True)
        with open(asm) as f:
            return f.read()


# ---------------------------------------------------------------------------
# Splitting and replicating the assembly

FUNC_START = re.compile(r'^(fn_\d+):$')


def split_functions(asm):
    """Returns (header lines, [(name, lines)]), each function running from its
    .globl line to its .size line."""
    lines = asm.split('\n')
    funcs = []
    header = []
    i = 0
    while i < len(lines):
        m = re.match(r'^\s*\.globl\s+(fn_\d+)$', lines[i])
        if not m:
            if not funcs:
                header.append(lines[i])
            i += 1
            continue
        name = m.group(1)
        # Take string constants that precede the .globl (in .rodata) too.
        j = i
        while j < len(lines) and not re.match(r'^\s*\.size\s+%s,' % name, lines[j]):
            j += 1
        funcs.append((name, lines[i:j + 1]))
        i = j + 1
    return header, funcs


LOCAL = re.compile(r'\.L(\d+)\b')
LC = re.compile(r'\.LC(\d+)\b')
LFB = re.compile(r'\.L(FB|FE|VL)(\d+)\b')


class Replicator:
    def __init__(self, funcs):
        self.funcs = funcs
        self.label = 100
        self.lc = 0
        self.fb = 0

    def copy(self, index, copy):
        name, lines = self.funcs[index]
        new = '%s_%d' % (name, copy)
        text = '\n'.join(lines)
        text = re.sub(r'\b%s\b' % name, new, text)
        # Local jump labels are numbered in order of definition, so that a
        # function with two labels defines .L<k> before .L<k+1>.
        mapping = {}
        for m in re.finditer(r'^\.L(\d+):', text, re.M):
            if m.group(1) not in mapping:
                mapping[m.group(1)] = str(self.label)
                self.label += 1
        for m in LOCAL.finditer(text):
            if m.group(1) not in mapping:
                mapping[m.group(1)] = str(self.label)
                self.label += 1
        text = LOCAL.sub(lambda m: '.L' + mapping[m.group(1)], text)
        lcmap = {}

        def lcsub(m):
            if m.group(1) not in lcmap:
                lcmap[m.group(1)] = str(self.lc)
                self.lc += 1
            return '.LC' + lcmap[m.group(1)]
        text = LC.sub(lcsub, text)
        fbmap = {}

        def fbsub(m):
            if m.group(2) not in fbmap:
                fbmap[m.group(2)] = str(self.fb)
                self.fb += 1
            return '.L' + m.group(1) + fbmap[m.group(2)]
        text = LFB.sub(fbsub, text)
        return new, text.split('\n')


# ---------------------------------------------------------------------------
# Check-file construction


def norm(line):
    """The checker's view of an input line (runs of blanks become one space)."""
    return re.sub(r'[ \t]+', ' ', line)


def usable(text):
    return bool(text) and '[[' not in text and '{{' not in text and \
        'CHECK' not in text


REG = '%[a-z0-9]+'
REG_RE = re.compile(r'%[a-z0-9]+')


def regex_escape_ere(text):
    return re.sub(r'([().^$|*+?\[\]\\{}])', r'\\\1', text)


class CheckWriter:
    """Collects directives together with their grep equivalents."""

    def __init__(self):
        self.lines = []
        self.fixed = set()
        self.regex = set()

    def add(self, directive, pattern, fixed=None, ere=None):
        self.lines.append('; CHECK%s %s' % (directive, pattern))
        if fixed is not None:
            self.fixed.add(fixed)
            self.regex.add(regex_escape_ere(fixed))
        if ere is not None:
            self.regex.add(ere)


def function_checks(rng, cw, name, lines):
    """Writes the directives of one function copy; each is verified against
    the normalized text of the copy by a simulated search."""
    nl = [norm(l) for l in lines]
    text = '\n'.join(nl)
    starts = []
    pos = 0
    for l in nl:
        starts.append(pos)
        pos += len(l) + 1
    label_line = next(i for i, l in enumerate(nl) if l == name + ':')

    def line_of(off):
        lo, hi = 0, len(starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if starts[mid] <= off:
                lo = mid
            else:
                hi = mid - 1
        return lo

    cw.add('-LABEL:', name + ':', fixed=name + ':')
    cur = starts[label_line] + len(name) + 1
    body = [i for i in range(label_line + 1, len(nl))
            if nl[i].strip() and usable(nl[i].strip())]
    if not body:
        return

    def fixed_at(i, kind=':'):
        nonlocal cur
        t = nl[i].strip()
        at = text.find(t, cur)
        if at < 0 or line_of(at) != i:
            return False
        if kind == '-NEXT:' and line_of(cur) + 1 != i:
            return False
        cw.add(kind, t, fixed=t)
        cur = at + len(t)
        return True

    instr = [i for i in body if nl[i].startswith(' ') and not nl[i].startswith(' .')]
    pick = iter(sorted(rng.sample(instr, min(len(instr), 8))))
    # A fixed line and the line after it.
    for i in pick:
        if fixed_at(i):
            if i + 1 < len(nl) and nl[i + 1].strip() and usable(nl[i + 1].strip()):
                fixed_at(i + 1, '-NEXT:')
            break
    # A register-class regex block.
    for i in pick:
        t = nl[i].strip()
        if not REG_RE.search(t) or line_of(cur) >= i:
            continue
        parts = REG_RE.split(t)
        pat = '{{%s}}'.join(p.replace('{', '').replace('}', '') for p in parts)
        if pat.count('{{') != len(parts) - 1 or any('{' in p or '}' in p for p in parts):
            continue
        pyre = REG.join(re.escape(p) for p in parts)
        m = re.compile(pyre).search(text, cur)
        if not m or line_of(m.start()) != i:
            continue
        cw.add(':', pat % tuple([REG] * (len(parts) - 1)),
               ere=REG.join(regex_escape_ere(p) for p in parts))
        cur = m.end()
        break
    # A string-variable capture and a later use of it.
    var = 'R%d' % rng.randrange(4)
    for i in pick:
        t = nl[i].strip()
        m0 = REG_RE.search(t)
        if not m0 or line_of(cur) >= i:
            continue
        pre, reg = t[:m0.start()], m0.group(0)
        if '{' in pre or '}' in pre or not pre:
            continue
        pyre = re.escape(pre) + REG
        m = re.compile(pyre).search(text, cur)
        if not m or line_of(m.start()) != i or m.group(0) != pre + reg:
            continue
        # A later line that contains the same register.
        use = None
        for j in range(i + 1, len(nl)):
            u = nl[j].strip()
            if reg in u and usable(u) and '{' not in u and '}' not in u:
                k = u.index(reg)
                # The first occurrence after the capture must be on line j.
                concrete = u
                at = text.find(concrete, m.end())
                if at >= 0 and line_of(at) == j:
                    use = (j, u[:k], u[k + len(reg):], at)
                    break
        if not use:
            continue
        cw.add(':', pre + '[[%s:%s]]' % (var, REG),
               ere=regex_escape_ere(pre) + REG)
        cw.add(':', use[1] + '[[%s]]' % var + use[2],
               ere=regex_escape_ere(use[1]) + REG + regex_escape_ere(use[2]))
        cur = use[3] + len(use[1]) + len(reg) + len(use[2])
        break
    # A numeric capture of a local label and the use of the next one.
    rest = text[cur:]
    labels = [(m.start() + cur, int(m.group(1)))
              for m in re.finditer(r'^\.L(\d+):', rest, re.M)]
    if len(labels) >= 2 and labels[1][1] == labels[0][1] + 1:
        first = re.compile(r'\.L([0-9]+):').search(text, cur)
        if first and first.start() == labels[0][0]:
            cw.add(':', '.L[[#N:]]:', ere=r'\.L[0-9]+:')
            cw.add(':', '.L[[#N+1]]:', fixed='.L%d:' % labels[1][1])
            cur = labels[1][0] + len('.L%d:' % labels[1][1])
    # A DAG group of two or three lines in shuffled order, then a NOT of an
    # absent text and a last fixed line.
    after = [i for i in body if starts[i] >= cur and nl[i].strip()]
    for s in range(len(after) - 4):
        group = after[s:s + rng.choice((2, 3))]
        if any(g2 != g1 + 1 for g1, g2 in zip(group, group[1:])):
            continue
        texts = [nl[i].strip() for i in group]
        if len(set(texts)) != len(texts) or any(not usable(t) for t in texts):
            continue
        if any(a in b for a in texts for b in texts if a != b):
            continue
        if any(line_of(text.find(t, cur)) != i for t, i in zip(texts, group)):
            continue
        order = list(zip(texts, group))
        rng.shuffle(order)
        for t, _ in order:
            cw.add('-DAG:', t, fixed=t)
        cur = starts[group[-1]] + len(nl[group[-1]])
        absent = 'ud2 # %s' % name
        cw.add('-NOT:', absent, fixed=absent)
        tail = [i for i in body if starts[i] > cur]
        if tail:
            fixed_at(tail[rng.randrange(len(tail))])
        break


# ---------------------------------------------------------------------------
# Workloads


def write(path, text):
    with open(path, 'w') as f:
        f.write(text)


def write_set(out, name, asm_text, cw):
    write(os.path.join(out, name + '.s'), asm_text)
    write(os.path.join(out, name + '.check'), '\n'.join(cw.lines) + '\n')
    write(os.path.join(out, name + '.fixed'), '\n'.join(sorted(cw.fixed)) + '\n')
    write(os.path.join(out, name + '.regex'), '\n'.join(sorted(cw.regex)) + '\n')


def replicate(header, funcs, size, write_checks):
    """Assembly of about size bytes: the functions copied with renamed
    symbols until the size is reached; write_checks(cw, name, lines) writes
    each copy's directives and may change its lines (it returns them)."""
    rep = Replicator(funcs)
    cw = CheckWriter()
    parts = ['\n'.join(header)]
    total = len(parts[0])
    copy = 0
    while total < size:
        for index in range(len(funcs)):
            new, lines = rep.copy(index, copy)
            lines = write_checks(cw, new, lines)
            block = '\n'.join(lines)
            parts.append(block)
            total += len(block) + 1
            if total >= size:
                break
        copy += 1
    parts.append('\t.ident\t"generated"\n\t.section\t.note.GNU-stack,"",@progbits\n')
    return '\n'.join(parts), cw


def compiler_output(rng, header, funcs, size):
    """Replicated assembly of about size bytes and its check writer."""
    def write_checks(cw, name, lines):
        function_checks(rng, cw, name, lines)
        return lines
    return replicate(header, funcs, size, write_checks)


def many_directives(rng, asm_text, count):
    """Mostly fixed-string CHECK/NEXT directives spread over the input."""
    nl = [norm(l) for l in asm_text.split('\n')]
    text = '\n'.join(nl)
    starts = []
    pos = 0
    for l in nl:
        starts.append(pos)
        pos += len(l) + 1
    cw = CheckWriter()
    stride = max(2, 2 * len(nl) // count)
    cur = 0
    cur_line = -1
    i = 0
    while i < len(nl) and len(cw.lines) < count:
        t = nl[i].strip()
        if usable(t) and starts[i] >= cur:
            at = text.find(t, cur)
            line = bisect.bisect_right(starts, at) - 1
            # NEXT when the match is on the line right after the previous one.
            kind = '-NEXT:' if cw.lines and line == cur_line + 1 else ':'
            cw.add(kind, t, fixed=t)
            cur = at + len(t)
            cur_line = line
            # Half of the time the following line becomes a NEXT directive.
            if rng.random() < 0.5:
                i = line + 1
                continue
        i += stride
    return cw


def long_lines(rng, out):
    """Three lines of about 4 MB of data words with markers near their ends."""
    words = ['0x%08x' % rng.getrandbits(32) for _ in range(4096)]
    lines = []
    cw = CheckWriter()
    for n in range(3):
        body = []
        size = 0
        while size < 4 * 1024 * 1024 - 200:
            w = words[rng.randrange(len(words))]
            body.append(w)
            size += len(w) + 2
        tail = ' .value marker_%d = %d, checksum_%d' % (n, 4000 + n, n)
        line = '\t.quad\t' + ', '.join(body) + tail + ', ' + ', '.join(words[:8])
        lines.append(line)
        kind = ':' if n == 0 else '-NEXT:'
        cw.add(kind, 'marker_%d = {{[0-9]+}}' % n, ere=r'marker_%d = [0-9]+' % n)
        cw.add('-SAME:', 'checksum_%d' % n, fixed='checksum_%d' % n)
    write_set(out, 'long-lines', '\n'.join(lines) + '\n', cw)


# ---------------------------------------------------------------------------
# Regex-heavy workload: the directive mix of a real check file, per 10 MB of
# assembly about 87,000 directives (one per ~120 bytes), ~7,000 with a
# register block, ~5,800 string-variable uses, ~5,200 numeric captures, each
# followed by a use of the value plus one (60 %) or of the value itself. The
# immediates of every function copy are drawn anew, so that the directives
# that hold them assemble to expressions that are nearly all distinct.

IMM_RE = re.compile(r'\$(-?\d+)\b')
DISP_RE = re.compile(r'(?<![\w.])(-?\d+)(?=\(%)')


def vary_immediates(rng, lines, capture):
    """Redraws the immediates of one function copy. Returns the new lines and
    the planted pairs (capture line, use line, offset): the first immediate
    after a capture line gets the captured value plus offset."""
    out = []
    pairs = []
    pending = None
    for i, l in enumerate(lines):
        ms = list(IMM_RE.finditer(l))
        if not l.lstrip().startswith('.'):
            l = DISP_RE.sub(lambda m: str(rng.randrange(8, 4096) * 8), l)
        if len(ms) != 1 or l.lstrip().startswith('.'):
            out.append(IMM_RE.sub(lambda m: '$%d' % rng.randrange(1000, 999999), l))
            continue
        m = ms[0]
        if pending is not None:
            ci, value, offset = pending
            pairs.append((ci, i, offset))
            out.append(l[:m.start()] + '$%d' % (value + offset) + l[m.end():])
            pending = None
            continue
        value = rng.randrange(1000, 999999)
        out.append(l[:m.start()] + '$%d' % value + l[m.end():])
        if rng.random() < capture:
            pending = (i, value, 1 if rng.random() < 0.6 else 0)
    return out, pairs


def heavy_checks(rng, cw, name, lines, pairs, take):
    """Directives of one function copy for the regex-heavy workload, each
    verified by a simulated search like function_checks."""
    nl = [norm(l) for l in lines]
    text = '\n'.join(nl)
    starts = []
    pos = 0
    for l in nl:
        starts.append(pos)
        pos += len(l) + 1

    def line_of(off):
        return bisect.bisect_right(starts, off) - 1

    label_line = next(i for i, l in enumerate(nl) if l == name + ':')
    cw.add('-LABEL:', name + ':', fixed=name + ':')
    cur = starts[label_line] + len(name) + 1
    capture_at = {c: (u, off) for c, u, off in pairs}
    uses = {}     # use line -> (pattern prefix, pattern suffix, offset)
    svar = None   # (variable, value)
    n_var = 0
    i = label_line + 1
    while i < len(nl):
        t = nl[i].strip()
        if not usable(t) or '{' in t or '}' in t or starts[i] < cur:
            i += 1
            continue
        pattern = pyre = ere = fixed = None
        if i in uses:
            pre, post, off = uses.pop(i)
            pattern = pre + ('[[#N+1]]' if off else '[[#N]]') + post
            fixed = t
            pyre = re.escape(t)
        elif i in capture_at and rng.random() < 0.95:
            m = IMM_RE.search(t)
            pattern = t[:m.start()] + '$[[#N:]]' + t[m.end():]
            pyre = re.escape(t[:m.start()]) + r'\$[0-9]+' + re.escape(t[m.end():])
            ere = regex_escape_ere(t[:m.start()]) + r'\$[0-9]+' + \
                regex_escape_ere(t[m.end():])
            u, off = capture_at[i]
            ut = nl[u].strip()
            um = IMM_RE.search(ut)
            if um and usable(ut) and '{' not in ut and '}' not in ut:
                uses[u] = (ut[:um.start()] + '$', ut[um.end():], off)
        elif svar and svar[1] in t and '$' not in t:
            k = t.index(svar[1])
            pattern = t[:k] + '[[%s]]' % svar[0] + t[k + len(svar[1]):]
            fixed = t
            pyre = re.escape(t)
            svar = None
        elif rng.random() >= take:
            i += 1
            continue
        else:
            regs = list(REG_RE.finditer(t))
            roll = rng.random()
            # Lines with a drawn number or a label make distinct expressions.
            distinct = re.search(r'\d\d\d|\.L', t)
            if regs and roll < (0.45 if distinct else 0.2):
                m = regs[rng.randrange(len(regs))]
                pattern = t[:m.start()] + '{{%[a-z0-9]+}}' + t[m.end():]
                pyre = re.escape(t[:m.start()]) + REG + re.escape(t[m.end():])
                ere = regex_escape_ere(t[:m.start()]) + REG + \
                    regex_escape_ere(t[m.end():])
            elif regs and not svar and roll < 0.62:
                m = regs[-1]
                var = 'V%d' % (n_var % 5)
                n_var += 1
                pattern = t[:m.start()] + '[[%s:%s]]' % (var, REG) + t[m.end():]
                pyre = re.escape(t[:m.start()]) + REG + re.escape(t[m.end():])
                ere = regex_escape_ere(t[:m.start()]) + REG + \
                    regex_escape_ere(t[m.end():])
                svar = (var, m.group(0))
            else:
                pattern = fixed = t
                pyre = re.escape(t)
        m = re.compile(pyre).search(text, cur)
        if not m or line_of(m.start()) != i:
            if i in uses:
                del uses[i]
            if pattern and '[[#N:]]' in pattern:
                uses.clear()
            if pattern and '[[V' in pattern and ':%' in pattern:
                svar = None
            i += 1
            continue
        cw.add(':', pattern, fixed=fixed, ere=ere)
        cur = m.end()
        # Now and then a NOT of an absent text and a DAG group of the next
        # distinct lines, in shuffled order.
        if rng.random() < 0.035:
            cw.add('-NOT:', 'ud2 # %s %d' % (name, i), fixed='ud2 # %s %d' % (name, i))
        if rng.random() < 0.025 and not uses:
            group = list(range(i + 1, min(i + 1 + rng.choice((2, 3)), len(nl))))
            texts = [nl[g].strip() for g in group]
            if group and len(set(texts)) == len(texts) and \
                    all(usable(x) and '{' not in x and '}' not in x for x in texts) and \
                    not any(a in b for a in texts for b in texts if a != b) and \
                    all(line_of(text.find(x, cur)) == g for x, g in zip(texts, group)):
                order = list(texts)
                rng.shuffle(order)
                for x in order:
                    cw.add('-DAG:', x, fixed=x)
                cur = starts[group[-1]] + len(nl[group[-1]])
                i = group[-1] + 1
                continue
        i += 1


def regex_heavy(rng, header, funcs, size, take):
    def write_checks(cw, name, lines):
        lines, pairs = vary_immediates(rng, lines, 0.115)
        heavy_checks(rng, cw, name, lines, pairs, take)
        return lines
    return replicate(header, funcs, size, write_checks)


def long_tail(rng, out, line_size):
    """Three lines of line_size bytes of data words whose directives' literals
    sit within their last 100 bytes: a SAME with a letters block right before
    its literal, a capture right before a literal, and a NOT over a whole
    line."""
    words = ['0x%08x' % rng.getrandbits(32) for _ in range(4096)]

    def body():
        parts = []
        size = 0
        while size < line_size - 200:
            w = words[rng.randrange(len(words))]
            parts.append(w)
            size += len(w) + 2
        return '\t.quad\t' + ', '.join(parts)
    lines = [body() + ', 0x%x tail_marker"' % rng.getrandbits(16),
             body() + ', 0x%x,end_of_bytes' % rng.getrandbits(32),
             body() + ', 0x1']
    cw = CheckWriter()
    cw.add(':', '.quad', fixed='.quad')
    cw.add('-SAME:', '{{[a-z]+}} tail_marker"', ere='[a-z]+ tail_marker"')
    cw.add('-NEXT:', '[[LAST:0x[0-9a-f]+]],end_of_bytes',
           ere='0x[0-9a-f]+,end_of_bytes')
    cw.add('-NOT:', '[[LAST]] never', ere='0x[0-9a-f]+ never')
    cw.add(':', ', 0x1{{$}}', ere=r', 0x1$')
    write_set(out, 'long-tail', '\n'.join(lines) + '\n', cw)


def small(rng, header, funcs, out):
    """About 2 KB of output and 20 directives."""
    rep = Replicator(funcs)
    cw = CheckWriter()
    parts = []
    size = 0
    # The smallest functions first, so that several fit into 2 KB.
    order = sorted(range(len(funcs)), key=lambda k: len('\n'.join(funcs[k][1])))
    for index in order:
        new, lines = rep.copy(index, 0)
        block = '\n'.join(lines) + '\n'
        if size + len(block) > 2048:
            continue
        function_checks(rng, cw, new, lines)
        parts.append(block)
        size += len(block)
    cw.lines = cw.lines[:20]
    write_set(out, 'small', ''.join(parts), cw)


def implicit_nots(out):
    """10,000 fixed-string directives and 1,000 implicit NOT patterns that
    stand before each of them: the patterns are kept once, not per directive."""
    cw = CheckWriter()
    lines = []
    for n in range(10000):
        lines.append('line %d' % n)
        cw.add(':', 'line %d' % n, fixed='line %d' % n)
    write_set(out, 'implicit-nots', '\n'.join(lines) + '\n', cw)
    write(os.path.join(out, 'implicit-nots.args'),
          ''.join('--implicit-check-not=absent_%d\n' % n for n in range(1000)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', default=os.path.join(os.path.dirname(__file__), 'out'))
    ap.add_argument('--seed', type=int, default=9)
    ap.add_argument('--sizes', default='1,10,100')
    ap.add_argument('--functions', type=int, default=60)
    ap.add_argument('--heavy-sizes', default='10',
                    help='sizes in MB of the regex-heavy workloads')
    ap.add_argument('--heavy-take', type=float, default=0.1,
                    help='share of the lines of the regex-heavy workloads '
                         'that get a directive of their own')
    ap.add_argument('--long-line-size', type=int, default=4 * 1024 * 1024)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rng = random.Random(args.seed)
    asm = compile_functions(rng, args.functions)
    header, funcs = split_functions(asm)
    for mb in [int(s) for s in args.sizes.split(',') if s]:
        text, cw = compiler_output(random.Random(args.seed * 1000 + mb), header, funcs,
                                   mb * 1024 * 1024)
        write_set(args.out, 'cc-%dmb' % mb, text, cw)
        print('cc-%dmb: %d bytes, %d directives' % (mb, len(text), len(cw.lines)))
        if mb == 10:
            md = many_directives(random.Random(args.seed + 1), text, 100000)
            write_set(args.out, 'many-directives', text, md)
            print('many-directives: %d directives' % len(md.lines))
            # fail-dump: the same workload with one directive near the end
            # that cannot match.
            fail = CheckWriter()
            fail.lines = list(cw.lines)
            fail.fixed, fail.regex = cw.fixed, cw.regex
            fail.lines.insert(len(fail.lines) - 3, '; CHECK: this text is not in the output')
            write_set(args.out, 'fail-dump', text, fail)
    for mb in [int(s) for s in args.heavy_sizes.split(',') if s]:
        text, cw = regex_heavy(random.Random(args.seed * 1000 + 500 + mb), header, funcs,
                               mb * 1024 * 1024, args.heavy_take)
        write_set(args.out, 'regex-heavy-%dmb' % mb, text, cw)
        print('regex-heavy-%dmb: %d bytes, %d directives' % (mb, len(text), len(cw.lines)))
    long_lines(random.Random(args.seed + 2), args.out)
    long_tail(random.Random(args.seed + 4), args.out, args.long_line_size)
    small(random.Random(args.seed + 3), header, funcs, args.out)
    implicit_nots(args.out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
