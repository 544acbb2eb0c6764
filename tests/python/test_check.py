"""trovex.check and its Result: verdicts, the command's exact texts,
settings, bytes, texts that cannot run, diagnostics and variables."""
import os
import pathlib

import pytest

import trovex
from conftest import FAILING_CHECK, FAILING_INPUT, run_command


def test_passing_check():
    result = trovex.check("CHECK: hello\nCHECK-NEXT: world\n", "hello\nworld\n")
    assert result.status == 0
    assert result.passed
    assert result.stderr == "" and result.stdout == ""
    assert result.diagnostics == ()
    assert repr(result) == "<trovex.Result status=0 passed>"


def test_failing_check_has_located_diagnostic_with_notes():
    result = trovex.check(FAILING_CHECK, FAILING_INPUT)
    assert result.status == 1
    assert not result.passed
    errors = result.errors
    assert len(errors) == 1
    error = errors[0]
    assert (error.kind, error.file, error.line) == ("error", "check", 6)
    assert error.column > 0
    assert "CHECK-NEXT" in error.message
    # The diagnostic's first line is in the error text as printed.
    assert str(error) + "\n" in result.stderr
    assert error.notes and all(n.kind == "note" for n in error.notes)
    assert {n.file for n in error.notes} <= {"input", "check"}
    assert "Input was:" in result.stderr
    assert repr(result).startswith("<trovex.Result status=1 1 error; first: check:6: ")


# (settings as keywords, the same settings as command-line arguments, check,
# input): the module must give the command's status and exact bytes.
COMMAND_CASES = [
    ({}, [], FAILING_CHECK, FAILING_INPUT),
    ({}, [], "CHECK: a\nCHECK: [[X:b+]]\nCHECK: [[X]]\n", "a\nbb\nbb\n"),
    ({"dump_input": "always"}, ["-dump-input=always"], "CHECK: a\n", "x\na\ny\n"),
    ({"dump_input": "never"}, ["-dump-input=never"], FAILING_CHECK, FAILING_INPUT),
    ({"dump_input": "help"}, ["-dump-input=help"], "CHECK: a\n", "a\n"),
    ({"dump_input_filter": "all", "dump_input_context": 1},
     ["-dump-input-filter=all", "-dump-input-context=1"], FAILING_CHECK, FAILING_INPUT),
    ({"dump_input_filter": "annotation-full", "verbosity": 2},
     ["-dump-input-filter=annotation-full", "-vv"], FAILING_CHECK, FAILING_INPUT),
    ({"verbosity": 1}, ["-v"], "CHECK: a\nCHECK: c\n", "a\nb\nc\n"),
    ({"check_prefixes": ["FOO", "BAR"]}, ["-check-prefixes=FOO,BAR"],
     "FOO: a\nBAR-NEXT: c\n", "a\nb\nc\n"),
    ({"comment_prefixes": "NOTE", "allow_unused_prefixes": True},
     ["-comment-prefixes=NOTE", "-allow-unused-prefixes"],
     "NOTE: CHECK: missing\nCHECK: a\n", "a\n"),
    ({"defines": {"NAME": "b", "#N": 3}}, ["-DNAME=b", "-D#N=3"],
     "CHECK: [[NAME]]\nCHECK: x[[#N+1]]\n", "b\nx4\n"),
    ({"defines": ["X"]}, ["-DX"], "CHECK: a\n", "a\n"),
    ({"implicit_check_not": ["warning", "error"]},
     ["-implicit-check-not=warning", "-implicit-check-not=error"],
     "CHECK: a\nCHECK: b\n", "a\nwarning: x\nb\n"),
    ({"strict_whitespace": True}, ["-strict-whitespace"], "CHECK: a  b\n", "a b\n"),
    ({"match_full_lines": True}, ["-match-full-lines"], "CHECK: abc\n", "abcd\n"),
    ({"ignore_case": True}, ["-ignore-case"], "CHECK: HELLO\n", "hello\n"),
    ({"allow_empty": True}, ["-allow-empty"], "CHECK-NOT: a\n", ""),
    ({"enable_var_scope": True}, ["-enable-var-scope"],
     "CHECK: [[X:a]]\nCHECK-LABEL: l\nCHECK: [[X]]\n", "a\nl\na\n"),
    ({"allow_deprecated_dag_overlap": True}, ["-allow-deprecated-dag-overlap"],
     "CHECK-DAG: a\nCHECK-DAG: a\n", "a\n"),
    ({"color": True}, ["-color"], FAILING_CHECK, FAILING_INPUT),
    ({"check_prefixes": "bad prefix"}, ["-check-prefix=bad prefix"], "CHECK: a\n", "a\n"),
    ({}, [], "CHECK: [[#X+]]\n", "a\n"),
    ({}, [], b"CHECK: a\x00b\nCHECK: \xff\xfe\n", b"a\x00b\n\xff\xfe\n"),
    ({}, [], b"CHECK: \xff\xfe\n", b"a\x00b\n\xfe\xff\n"),
]


@pytest.mark.parametrize("settings,args,check,input", COMMAND_CASES)
def test_same_status_and_bytes_as_the_command(tmp_path, settings, args, check, input):
    status, stderr, stdout = run_command(tmp_path, check, input, args)
    result = trovex.check(check, input, **settings)
    assert (result.status, result.stderr_bytes, result.stdout_bytes) == (status, stderr, stdout)
    # Every diagnostic the result lists is printed in the error text.
    for d in result.diagnostics:
        if d.file and not settings.get("color"):
            assert str(d).encode("utf-8", "surrogateescape") in stderr


def test_empty_input_is_refused_without_the_command_line_echo(tmp_path):
    result = trovex.check("CHECK: a\n", "")
    assert result.status == 2
    assert result.empty_input_refused
    assert result.stderr == "Trovex error: 'input' is empty.\n"
    status, stderr, _ = run_command(tmp_path, "CHECK: a\n", "")
    assert status == 2 and stderr.startswith(result.stderr_bytes)


@pytest.mark.parametrize("settings,message", [
    ({"defines": ["X", "=1", "Y=2"]},
     "Missing equal sign in command-line definition '-DX'\n"
     "Missing variable name in command-line definition '-D=1'\n"),
    ({"check_prefixes": ["A", "A"]},
     "error: supplied check prefix must be unique among check and comment prefixes: 'A'\n"),
    ({"check_prefixes": [""]}, "error: supplied check prefix must not be the empty string\n"),
])
def test_settings_that_cannot_run_give_status_2(settings, message):
    result = trovex.check("CHECK: a\n", "a\n", **settings)
    assert result.status == 2
    assert result.stderr == message
    assert result.errors, "every message is a diagnostic"


def test_unreadable_input_file_gives_status_2(tmp_path):
    missing = tmp_path / "missing.txt"
    result = trovex.check("CHECK: a\n", missing)
    assert result.status == 2
    assert str(missing) in result.stderr
    assert result.errors and result.errors[0].message


def test_paths_are_read_and_shown_under_their_names(tmp_path):
    check_file = tmp_path / "t.check"
    check_file.write_text("CHECK: hello\nCHECK: nothing\n")
    input_file = tmp_path / "t.out"
    input_file.write_text("hello\n")
    result = trovex.check(check_file, input_file)
    assert result.status == 1
    assert result.errors[0].file == str(check_file)
    assert f"Input file: {input_file}\nCheck file: {check_file}\n" in result.stderr
    # os.PathLike of any kind, and a check read from a file once.
    parsed = trovex.ParsedCheck(pathlib.PurePath(check_file))
    assert parsed.check_name == str(check_file)
    assert parsed.run("hello\nnothing\n").passed


def test_names_appear_in_messages():
    result = trovex.check("CHECK: b\n", "a\n", check_name="t.check", input_name="<stdout>")
    assert result.errors[0].file == "t.check"
    assert "Input file: <stdout>\nCheck file: t.check\n" in result.stderr
    # Names decoded from undecodable bytes come back as the same bytes.
    odd = b"\xff.check".decode("utf-8", "surrogateescape")
    result = trovex.check("CHECK: b\n", "a\n", check_name=odd)
    assert result.errors[0].file == odd
    assert result.stderr_bytes.startswith(b"\xff.check:1:8: error: ")


def test_bytes_pass_through_unchanged():
    check = b"CHECK: a\x00b\nCHECK-NEXT: \xff{{.}}\xfe\n"
    result = trovex.check(check, b"a\x00b\n\xff\x01\xfe\n")
    assert result.passed, result.stderr
    failed = trovex.check(b"CHECK: \xc3\x28\n", b"\x00\n\xc3\x29\n")
    assert failed.status == 1
    # Invalid UTF-8 of the texts comes back byte for byte, and str decodes it
    # reversibly.
    assert b"\xc3\x28" in failed.stderr_bytes
    assert failed.stderr.encode("utf-8", "surrogateescape") == failed.stderr_bytes
    assert "\udcc3(" in failed.errors[0].message or "\udcc3(" in failed.stderr


def test_str_with_escaped_bytes_is_the_same_as_the_bytes():
    raw_check, raw_input = b"CHECK: \xff\xfe\n", b"x\xff\xfey\n"
    from_str = trovex.check(raw_check.decode("utf-8", "surrogateescape"),
                            raw_input.decode("utf-8", "surrogateescape"))
    assert from_str.passed
    assert trovex.check(bytearray(raw_check), memoryview(raw_input)).passed


def test_variables_hold_final_values():
    result = trovex.check(
        "CHECK: [[A:[a-z]+]] [[#%X,N:]] [[#%d,M:]]\nCHECK: [[#N+1]]\n",
        "foo 1F -3\n20\n",
    )
    assert result.passed, result.stderr
    assert result.variables == {"A": "foo", "M": "-3", "N": "1F"}
    assert result.numeric_variables == {"M", "N"}
    assert "@LINE" not in result.variables


@pytest.mark.parametrize("settings,error", [
    ({"dump_input": "sometimes"}, ValueError),
    ({"dump_input": 1}, TypeError),
    ({"dump_input_filter": "errors"}, ValueError),
    ({"dump_input_context": -1}, ValueError),
    ({"dump_input_context": 2**32}, ValueError),
    ({"dump_input_context": "5"}, TypeError),
    ({"verbosity": 3}, ValueError),
    ({"strict_whitespace": "yes"}, TypeError),
    ({"check_prefixes": 5}, TypeError),
    ({"check_prefixes": ["A", 5]}, TypeError),
    ({"defines": {"X": None}}, TypeError),
    ({"no_such_setting": True}, TypeError),
])
def test_invalid_setting_values_raise(settings, error):
    with pytest.raises(error):
        trovex.check("CHECK: a\n", "a\n", **settings)
    with pytest.raises(error):
        trovex.ParsedCheck("CHECK: a\n", **settings)


def test_invalid_text_types_raise():
    with pytest.raises(TypeError):
        trovex.check(None, "a\n")
    with pytest.raises(TypeError):
        trovex.check("CHECK: a\n", 5)
    with pytest.raises(TypeError):
        trovex.check("CHECK: a\n", "a\n", input_name=b"x")


def test_unknown_keyword_names_the_called_function():
    with pytest.raises(TypeError, match=r"check\(\) got an unexpected keyword argument 'prefixes'"):
        trovex.check("CHECK: a\n", "a\n", prefixes=["A"])


def test_every_function_and_class_has_a_docstring():
    for name in trovex.__all__:
        assert getattr(trovex, name).__doc__, name
    for member in (trovex.check, trovex.assert_passes, trovex.ParsedCheck.run,
                   trovex.ParsedCheck.assert_passes, trovex.Result.summary):
        assert member.__doc__
    assert "dump_input_context" in str(__import__("inspect").signature(trovex.check))
