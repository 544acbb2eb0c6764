"""trovex.assert_passes and CheckFailure: the summary line, then the
diagnostics and the dump without colour."""
import pytest

import trovex
from conftest import FAILING_CHECK, FAILING_INPUT, PASSING_INPUT


def test_passing_returns_the_result():
    result = trovex.assert_passes("CHECK: a\n", "a\n")
    assert isinstance(result, trovex.Result) and result.passed


def test_failure_message_is_summary_then_stderr():
    with pytest.raises(trovex.CheckFailure) as caught:
        trovex.assert_passes(FAILING_CHECK, FAILING_INPUT, color=True)
    failure = caught.value
    assert isinstance(failure, AssertionError)
    result = failure.result
    assert result.status == 1
    first = result.errors[0]
    summary = f"1 error; first: check:6: {first.message}"
    assert first.message.startswith("CHECK-NEXT: ")
    message = str(failure)
    assert message == summary + "\n" + result.stderr.rstrip("\n")
    # Colour is off for the message whatever the settings say.
    assert "\x1b[" not in message
    assert "Input was:" in message


def test_summary_counts_errors_in_the_plural():
    # Each label's block is checked on its own: both blocks fail.
    check = "CHECK-LABEL: one\nCHECK: x\nCHECK-LABEL: two\nCHECK: y\n"
    with pytest.raises(trovex.CheckFailure) as caught:
        trovex.assert_passes(check, "one\nz\ntwo\nz\n")
    result = caught.value.result
    errors = result.errors
    assert len(errors) >= 2
    first_line = str(caught.value).split("\n", 1)[0]
    assert first_line == (f"{len(errors)} errors; first: check:{errors[0].line}: "
                          f"{errors[0].message}")


def test_placeless_failure_summary_has_no_location():
    with pytest.raises(trovex.CheckFailure) as caught:
        trovex.assert_passes("CHECK: a\n", "a\n", defines=["X"])
    assert str(caught.value).split("\n")[0] == (
        "1 error; first: Missing equal sign in command-line definition '-DX'")
    assert caught.value.result.status == 2


def test_parsed_check_assert_passes_strips_colour():
    parsed = trovex.ParsedCheck(FAILING_CHECK, color=True)
    assert parsed.assert_passes(PASSING_INPUT).passed
    with pytest.raises(trovex.CheckFailure) as caught:
        parsed.assert_passes(FAILING_INPUT)
    assert "\x1b[" in caught.value.result.stderr
    uncoloured = trovex.check(FAILING_CHECK, FAILING_INPUT)
    assert str(caught.value) == uncoloured.summary() + "\n" + uncoloured.stderr.rstrip("\n")


def test_summary_without_error_diagnostics_gives_the_status_as_the_matcher_does():
    assert trovex.check("CHECK: a\n", "a\n").summary() == "no errors, status 0"
    helped = trovex.check("CHECK: a\n", "a\n", dump_input="help")
    assert helped.stdout and helped.summary() == "no errors, status 0"
