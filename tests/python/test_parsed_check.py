"""trovex.ParsedCheck: read once, run against many inputs, with the same
results as one-shot checks."""
import trovex
from conftest import FAILING_CHECK, FAILING_INPUT, PASSING_INPUT


def test_runs_give_the_one_shot_results():
    parsed = trovex.ParsedCheck(FAILING_CHECK, check_name="f.check", dump_input="always")
    assert parsed.ok
    assert parsed.read_result.status == 0
    inputs = [FAILING_INPUT, PASSING_INPUT, "nothing\n", "x"]
    for i, text in enumerate(inputs * 3):
        got = parsed.run(text, input_name=f"in{i}")
        want = trovex.check(FAILING_CHECK, text, check_name="f.check",
                            input_name=f"in{i}", dump_input="always")
        assert (got.status, got.stderr_bytes, got.stdout_bytes, got.diagnostics,
                got.variables) == (want.status, want.stderr_bytes, want.stdout_bytes,
                                   want.diagnostics, want.variables)


def test_variables_do_not_leak_between_runs():
    parsed = trovex.ParsedCheck("CHECK: [[X:[0-9]+]]\nCHECK: again [[X]]\n")
    assert parsed.run("1\nagain 1\n").variables == {"X": "1"}
    assert parsed.run("22\nagain 22\n").variables == {"X": "22"}
    assert parsed.run("3\nagain 1\n").status == 1


def test_check_that_does_not_read_gives_its_result_every_run():
    parsed = trovex.ParsedCheck("CHECK: [[#X+]]\n", check_name="bad.check")
    assert not parsed.ok
    read = parsed.read_result
    assert read.status == 2 and read.errors
    assert read.errors[0].file == "bad.check"
    for text in ("a\n", "", b"\x00"):
        result = parsed.run(text)
        assert (result.status, result.stderr_bytes) == (2, read.stderr_bytes)
    assert repr(parsed) == "<trovex.ParsedCheck 'bad.check' not ok>"


def test_invalid_prefix_gives_a_parsed_check_that_is_not_ok():
    parsed = trovex.ParsedCheck("CHECK: a\n", check_prefixes=["1A"])
    assert not parsed.ok
    assert parsed.run("a\n").status == 2
    assert "prefix must start with a letter" in parsed.read_result.stderr
