"""A downstream project's pytest file: checks a compiler's output with the
trovex Python module, on a passing and a failing text.

Run with the module importable: python3 -m pytest test_embedding.py
"""
import pytest

import trovex

CHECK = ("CHECK: define i32 @add\n"
         "CHECK-NEXT: add nsw i32\n"
         "CHECK-NEXT: ret i32\n")
PASSING = ("define i32 @add(i32 %a, i32 %b) {\n"
           "  %sum = add nsw i32 %a, %b\n"
           "  ret i32 %sum\n"
           "}\n")
FAILING = PASSING.replace("add nsw", "sub nsw")
SUMMARY = "1 error; first: check:2: CHECK-NEXT: expected string not found in input"


def test_passing_output():
    result = trovex.check(CHECK, PASSING)
    assert (result.status, result.passed, result.stderr) == (0, True, "")
    trovex.assert_passes(CHECK, PASSING)


def test_failing_output_explains_itself():
    result = trovex.check(CHECK, FAILING)
    assert (result.status, result.passed) == (1, False)
    first = result.diagnostics[0]
    assert (first.file, first.line, first.column, first.message) == \
        ("check", 2, 13, "CHECK-NEXT: expected string not found in input")
    assert result.stderr.startswith(
        "check:2:13: error: CHECK-NEXT: expected string not found in input\n")

    with pytest.raises(trovex.CheckFailure) as failure:
        trovex.assert_passes(CHECK, FAILING)
    assert isinstance(failure.value, AssertionError)
    message = str(failure.value)
    assert message.split("\n")[0] == SUMMARY
    assert result.stderr.split("\n")[0] in message


def test_settings_are_keywords():
    assert trovex.check("OUT: sub nsw\n", FAILING, check_prefixes=["OUT"]).passed
    assert not trovex.check("OUT: sub nsw\n", FAILING).passed
