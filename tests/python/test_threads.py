"""Checks from several Python threads at once: the same results as one
thread, and the interpreter lock released while a check runs."""
import concurrent.futures
import faulthandler
import os
import random
import threading

import trovex
from conftest import FAILING_CHECK, FAILING_INPUT, PASSING_INPUT


def _cases():
    """(check, input, settings): passing, failing and status-2 checks."""
    cases = [
        (FAILING_CHECK, FAILING_INPUT, {}),
        (FAILING_CHECK, PASSING_INPUT, {}),
        (FAILING_CHECK, FAILING_INPUT, {"dump_input": "always", "verbosity": 2}),
        ("CHECK: [[X:[0-9]+]]\nCHECK: [[#Y:]] [[X]]\n", "12\n5 12\n", {}),
        ("CHECK: [[X:[0-9]+]]\nCHECK: [[#Y:]] [[X]]\n", "12\n5 13\n", {}),
        ("CHECK-DAG: b\nCHECK-DAG: a\nCHECK-NOT: c\n", "a\nb\nc\n", {}),
        (b"CHECK: \xff\x00\n", b"\xff\x00\n", {}),
        ("CHECK: [[#X+]]\n", "a\n", {}),
        ("CHECK: a\n", "a\n", {"defines": ["X"]}),
        ("CHECK: a\n", "", {}),
        ("FOO: [[N]]\n", "v\n", {"check_prefixes": "FOO", "defines": {"N": "v"}}),
    ]
    for i in range(30):
        lines = [f"line {j} value {j * i}" for j in range(40)]
        check = "".join(f"CHECK: line {j} value [[#{j}*{i}]]\n" for j in range(0, 40, 3))
        if i % 3 == 0:
            lines[21] = "line 21 value broken"
        cases.append((check, "\n".join(lines) + "\n", {"match_full_lines": i % 2 == 0}))
    # Larger texts, so that checks spend long enough in the engine for the
    # threads to overlap there.
    lines = [f"op {j}: %r{j} = add %r{j - 1}, {j % 7}" for j in range(1, 4000)]
    check = "".join(f"CHECK: op {j}: [[R{j}:%r[0-9]+]] = add\nCHECK-NOT: op {j + 1}: x\n"
                    for j in range(1, 4000, 40))
    cases.append((check, "\n".join(lines) + "\n", {"dump_input": "always"}))
    lines[2000] = "op 2001: lost"
    cases.append((check, "\n".join(lines) + "\n", {}))
    return cases


def _key(result):
    return (result.status, result.stderr_bytes, result.stdout_bytes,
            result.diagnostics, result.variables)


def test_threads_give_the_single_threaded_results():
    cases = _cases()
    expected = [_key(trovex.check(c, i, **s)) for c, i, s in cases]
    assert {e[0] for e in expected} == {0, 1, 2}
    shared = [trovex.ParsedCheck(c, **s) for c, _, s in cases]

    def work(seed):
        order = list(range(len(cases))) * 6
        random.Random(seed).shuffle(order)
        mismatches = []
        for n, index in enumerate(order):
            check, text, settings = cases[index]
            if n % 2:
                got = shared[index].run(text)
            else:
                got = trovex.check(check, text, **settings)
            if _key(got) != expected[index]:
                mismatches.append(index)
        return mismatches

    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        results = list(pool.map(work, range(8)))
    assert results == [[]] * 8


def test_interpreter_lock_is_released_while_checking(tmp_path):
    # The check reads its input from a named pipe, so it waits inside the
    # library until this thread writes. This thread can only write if the
    # checking thread released the interpreter lock: held, it deadlocks, and
    # the watchdog below (which needs no lock) ends the test as a failure.
    # (The watchdog's exit status fails the test; pytest's capture may hide
    # its traceback.)
    fifo = tmp_path / "text.fifo"
    os.mkfifo(fifo)
    results = {}

    def in_thread(name, run, written):
        thread = threading.Thread(target=lambda: results.setdefault(name, run()))
        thread.start()
        with open(fifo, "wb") as pipe:
            pipe.write(written)
        thread.join()

    faulthandler.dump_traceback_later(120, exit=True)
    try:
        in_thread("one-shot", lambda: trovex.check("CHECK: first\nCHECK-NEXT: second\n", fifo),
                  b"first\nsecond\n")
        in_thread("parse", lambda: trovex.ParsedCheck(fifo), b"CHECK: first\nCHECK-NEXT: second\n")
        in_thread("run", lambda: results["parse"].run(fifo), b"first\nthird\n")
    finally:
        faulthandler.cancel_dump_traceback_later()
    assert results["one-shot"].passed, results["one-shot"].stderr
    assert results["parse"].ok
    assert results["run"].status == 1
    assert f"Input file: {fifo}\nCheck file: {fifo}\n" in results["run"].stderr
