#!/usr/bin/env python3
"""Whole-process timings of trovex against reference commands.

For each workload made by gen_workloads.py the script runs trovex and the
reference commands on the same input, alternating them run by run, and
reports the median wall time of each, the ratios of the targets, and the
peak resident memory taken from `/usr/bin/time -v` (one extra run per
command). Everything runs under LC_ALL=C. grep writes its count to a file,
never to /dev/null (GNU grep would then stop at the first match).

Usage: time_runs.py --trovex BUILD/trovex [--baseline OTHER/trovex]
                    [--out bench/out] [--runs 5] [--reference-runs N]
                    [--workloads small,long-lines,many-directives,cc-1mb,...]

With --baseline a second build is timed in the same alternation, for
before/after figures under the same load.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ENV = dict(os.environ, LC_ALL='C')
ENV.pop('TROVEX_OPTS', None)


def spawn_time(argv, stdout_path, stderr_path):
    """Wall time of one run (posix_spawn, no shell) and its exit status."""
    out = os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    err = os.open(stderr_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        start = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, ENV,
                              file_actions=[(os.POSIX_SPAWN_DUP2, out, 1),
                                            (os.POSIX_SPAWN_DUP2, err, 2)])
        _, status, usage = os.wait4(pid, 0)
        elapsed = time.perf_counter() - start
    finally:
        os.close(out)
        os.close(err)
    return elapsed, usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)


def peak_rss_kb(argv, stdout_path, tmp):
    """Peak resident memory in KiB as reported by /usr/bin/time -v."""
    report = os.path.join(tmp, 'time.txt')
    with open(stdout_path, 'w') as out, open(os.path.join(tmp, 'rss.err'), 'w') as err:
        subprocess.run(['/usr/bin/time', '-v', '-o', report] + argv,
                       stdout=out, stderr=err, env=ENV)
    with open(report) as f:
        for line in f:
            if 'Maximum resident set size' in line:
                return int(line.rsplit(':', 1)[1])
    return 0


def commands(trovex, baseline, out, name, references):
    base = os.path.join(out, name)
    inp = base + '.s'
    # A workload may come with options in a response file <name>.args.
    extra = ['@' + base + '.args'] if os.path.exists(base + '.args') else []
    cmds = {'trovex': ([trovex, base + '.check', '--input-file', inp] + extra, None)}
    if baseline:
        cmds['baseline'] = ([baseline, base + '.check', '--input-file', inp] + extra, None)
    # The failing run is compared with the passing one it was made from,
    # timed in the same alternation so that each pair shares the load.
    passing = os.path.join(out, 'cc-10mb')
    if name == 'fail-dump' and os.path.exists(passing + '.s'):
        for key, program in (('trovex', trovex), ('baseline', baseline)):
            if program:
                cmds[key + ' passing'] = ([program, passing + '.check',
                                           '--input-file', passing + '.s'], None)
    if not references:
        return cmds
    cmds['cat'] = (['cat', inp], os.devnull)
    if name == 'small':
        cmds['grep -q x'] = (['grep', '-q', 'x', inp], None)
    else:
        cmds['grep -F'] = (['grep', '-c', '-F', '-f', base + '.fixed', inp], None)
        cmds['grep -E'] = (['grep', '-c', '-E', '-f', base + '.regex', inp], None)
    return cmds


def load():
    with open('/proc/loadavg') as f:
        return ' '.join(f.read().split()[:3])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--trovex', required=True)
    ap.add_argument('--out', default=os.path.join(os.path.dirname(__file__), 'out'))
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--small-runs', type=int, default=60)
    ap.add_argument('--workloads',
                    default='small,long-lines,long-tail,many-directives,cc-1mb,cc-10mb,'
                            'regex-heavy-10mb,fail-dump,implicit-nots,cc-100mb')
    ap.add_argument('--no-rss', action='store_true')
    ap.add_argument('--baseline',
                    help='another trovex build, timed in the same alternation')
    ap.add_argument('--reference-runs', type=int, default=0,
                    help='runs of the reference commands (default: --runs); '
                         'grep -E over the 100 MB patterns takes minutes')
    args = ap.parse_args()
    trovex = os.path.abspath(args.trovex)
    results = {}
    print('load average at start: %s' % load())
    with tempfile.TemporaryDirectory() as tmp:
        for name in args.workloads.split(','):
            if not os.path.exists(os.path.join(args.out, name + '.s')):
                print('%s: missing, run gen_workloads.py first' % name)
                continue
            baseline = os.path.abspath(args.baseline) if args.baseline else None
            cmds = commands(trovex, baseline, args.out, name, True)
            runs = args.small_runs if name == 'small' else args.runs
            reference_runs = args.reference_runs or runs
            times = {k: [] for k in cmds}
            cpu = {k: [] for k in cmds}
            expect = 1 if name == 'fail-dump' else 0
            for run in range(runs):
                for key, (argv, sink) in cmds.items():
                    if key not in ('trovex', 'baseline') and \
                            not key.endswith(' passing') and run >= reference_runs:
                        continue
                    stdout = sink or os.path.join(tmp, 'out.txt')
                    elapsed, used, status = spawn_time(argv, stdout, os.path.join(tmp, 'err.txt'))
                    if key in ('trovex', 'baseline') and status != expect or \
                            key.endswith(' passing') and status != 0:
                        with open(os.path.join(tmp, 'err.txt')) as f:
                            sys.stderr.write(f.read()[:4000])
                        sys.exit('%s: trovex exited with %d' % (name, status))
                    times[key].append(elapsed)
                    cpu[key].append(used)
            sizes = sum(os.path.getsize(os.path.join(args.out, name + ext))
                        for ext in ('.s', '.check'))
            entry = {'median': {k: statistics.median(v) for k, v in times.items()},
                     'cpu': {k: statistics.median(v) for k, v in cpu.items()},
                     'size': sizes, 'times': times}
            if not args.no_rss:
                # One extra run each; the reference commands' memory is not
                # reported, so only the trovex builds are measured.
                entry['rss'] = {k: peak_rss_kb(argv, sink or os.path.join(tmp, 'out.txt'), tmp)
                                for k, (argv, sink) in cmds.items()
                                if k in ('trovex', 'baseline')}
            results[name] = entry
            med = entry['median']
            line = '%-16s' % name + '  '.join(
                '%s %.4fs (cpu %.4fs)' % (k, v, entry['cpu'][k]) for k, v in med.items())
            for k, kb in entry.get('rss', {}).items():
                line += '  | %s peak RSS %.1f MiB (%.2fx input+check)' % (
                    k, kb / 1024.0, kb * 1024.0 / sizes)
            print(line, flush=True)


    def ratios(which, tool='trovex'):
        def t(name, key):
            return results[name][which][tool if key == 'trovex' else key]
        rows = []
        # Regex-heavy compiler output against the two greps over the same
        # patterns.
        for name in ('cc-100mb', 'cc-10mb', 'regex-heavy-100mb', 'regex-heavy-10mb'):
            if name in results:
                greps = t(name, 'grep -F') + t(name, 'grep -E')
                rows.append(('%s: trovex / (grep -F + grep -E)' % name,
                             t(name, 'trovex') / greps, 0.04))
        if 'cc-100mb' in results and 'cc-10mb' in results:
            rows.append(('cc-100mb / cc-10mb trovex time',
                         t('cc-100mb', 'trovex') / t('cc-10mb', 'trovex'), 11))
        if 'many-directives' in results:
            rows.append(('many-directives: trovex / grep -F',
                         t('many-directives', 'trovex') / t('many-directives', 'grep -F'),
                         1))
        for name in ('long-lines', 'long-tail'):
            if name in results:
                rows.append(('%s: trovex / grep -E' % name,
                             t(name, 'trovex') / t(name, 'grep -E'), 1.0))
        if 'small' in results:
            rows.append(('small: trovex / grep -q x',
                         t('small', 'trovex') / t('small', 'grep -q x'), 1.2))
        if 'fail-dump' in results:
            r = results['fail-dump']
            passing = tool + ' passing'
            if passing in r['times']:
                # The median of the pair-by-pair ratios (the CPU column: of
                # the medians).
                if which == 'median':
                    value = statistics.median(
                        a / b for a, b in zip(r['times'][tool], r['times'][passing]))
                else:
                    value = r['cpu'][tool] / r['cpu'][passing]
                rows.append(('fail-dump / cc-10mb trovex time (paired)', value, 1.2))
        return rows

    def mark(value, limit):
        return 'PASS' if value <= limit else 'FAIL'

    print('\nTargets (load average at end: %s); PASS/FAIL on the wall ratio' % load())
    tools = ['trovex'] + (['baseline'] if args.baseline else [])
    for tool in tools:
        print('%s: %-40s %10s %10s  %-8s %s' % (tool, 'ratio', 'wall', 'cpu', 'target', 'mark'))
        for (label, wall, target), (_, cpu, _) in zip(ratios('median', tool),
                                                      ratios('cpu', tool)):
            print('  %-48s %10.4f %10.4f  %-8s %s' % (label, wall, cpu, '<= %g' % target,
                                                    mark(wall, target)))
        if 'implicit-nots' in results and 'rss' in results['implicit-nots']:
            # The implicit patterns are kept once; copies for every
            # directive took 640 MiB here.
            mib = results['implicit-nots']['rss'][tool] / 1024.0
            print('  %-48s %10.1f %10s  %-8s %s' % ('implicit-nots: peak RSS MiB', mib, '',
                                                  '<= 16', mark(mib, 16)))
        for name, r in results.items():
            if 'rss' in r and name.endswith('mb'):
                share = r['rss'][tool] * 1024.0 / r['size']
                print('  %-48s %10.2f %10s  %-8s %s' % (
                    '%s: peak RSS / (input + check)' % name, share, '', '<= 2',
                    mark(share, 2)))
    if args.baseline:
        # The median of the run-by-run ratios: both builds ran in the same
        # alternation, so each pair shares the machine's load.
        print('\ntrovex / baseline: median of the pair-by-pair wall ratios')
        for name, r in results.items():
            pairs = [a / b for a, b in zip(r['times']['trovex'], r['times']['baseline'])]
            ratio = statistics.median(pairs)
            print('  %-48s %10.4f %10s  %-8s %s' % (name, ratio, '', '<= 1.05',
                                                  mark(ratio, 1.05)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
