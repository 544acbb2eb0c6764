"""Check a text against a check file from Python, in-process.

The verdict, the messages and the annotated input dump are the ones the
``trovex`` command gives for the same texts and options; the module calls the
same engine through its C++ library (the native part is ``trovex._native``).

Texts
    The check text and the input are ``str``, ``bytes`` (or another bytes-like
    object) or an ``os.PathLike`` path. Bytes are checked exactly as given:
    invalid UTF-8 and NUL bytes are ordinary input. A ``str`` is encoded as
    UTF-8 with ``errors="surrogateescape"``, so a text decoded that way from
    arbitrary bytes comes back to the same bytes. A path names a file that is
    read when the check needs it and is shown under its path, like the
    command shows its files (``check_name`` and ``input_name`` name texts).

Results
    Every outcome is a :class:`Result`, including a check that cannot run
    (a malformed check text, an invalid prefix or definition, an unreadable
    file, an empty input): its status is 2 and its ``stderr`` holds the
    command's message. Only invalid argument types and values (an unknown dump
    mode, a negative context) raise ``TypeError`` or ``ValueError``.
    Output texts are given twice: ``stderr``/``stdout`` as ``str`` decoded from
    UTF-8 with ``errors="surrogateescape"``, and ``stderr_bytes``/
    ``stdout_bytes`` exactly as the command writes them.

Threads
    The interpreter lock is released while a check runs: checks in several
    Python threads run at the same time. A :class:`ParsedCheck` may be shared
    by any number of threads.
"""

import collections.abc
import dataclasses
import inspect
import os
import re
import typing

from . import _native

__all__ = [
    "CheckFailure",
    "Diagnostic",
    "ParsedCheck",
    "Result",
    "assert_passes",
    "check",
]

# ---------------------------------------------------------------------------
# Settings: one keyword per field of the C++ settings record, with the
# command's defaults.
# ---------------------------------------------------------------------------

_SETTINGS = {
    "check_prefixes": None,
    "comment_prefixes": None,
    "allow_unused_prefixes": False,
    "defines": None,
    "implicit_check_not": None,
    "strict_whitespace": False,
    "match_full_lines": False,
    "ignore_case": False,
    "allow_empty": False,
    "enable_var_scope": False,
    "allow_deprecated_dag_overlap": False,
    "verbosity": 0,
    "dump_input": "fail",
    "dump_input_filter": None,
    "dump_input_context": 5,
    "color": False,
}

_DUMP_MODES = {
    "never": _native.InputDumpMode.NEVER,
    "fail": _native.InputDumpMode.FAIL,
    "always": _native.InputDumpMode.ALWAYS,
    "help": _native.InputDumpMode.HELP,
}

_DUMP_FILTERS = {
    "error": _native.InputDumpFilter.ERROR,
    "annotation": _native.InputDumpFilter.ANNOTATION,
    "annotation-full": _native.InputDumpFilter.ANNOTATION_FULL,
    "all": _native.InputDumpFilter.ALL,
}

_FLAGS = (
    "allow_unused_prefixes",
    "strict_whitespace",
    "match_full_lines",
    "ignore_case",
    "allow_empty",
    "enable_var_scope",
    "allow_deprecated_dag_overlap",
    "color",
)


def _text_item(name, item):
    """One string of a list setting as bytes (the engine's own encoding)."""
    if isinstance(item, str):
        return item.encode("utf-8", "surrogateescape")
    if isinstance(item, (bytes, bytearray, memoryview)):
        return bytes(item)
    raise TypeError(f"{name}: expected str or bytes items, got {type(item).__name__}")


def _text_list(name, value):
    """A list setting: None, one str/bytes, or an iterable of them."""
    if value is None:
        return []
    if isinstance(value, (str, bytes, bytearray, memoryview)):
        return [_text_item(name, value)]
    try:
        items = list(value)
    except TypeError:
        raise TypeError(
            f"{name}: expected a str, bytes or a list of them, got {type(value).__name__}"
        ) from None
    return [_text_item(name, item) for item in items]


def _defines(value):
    """The definitions as "NAME=VALUE" texts, from a mapping or a list."""
    if isinstance(value, collections.abc.Mapping):
        out = []
        for key, item in value.items():
            if isinstance(item, bool) or not isinstance(item, (str, bytes, int)):
                raise TypeError(
                    f"defines: the value of {key!r} must be str, bytes or int, "
                    f"got {type(item).__name__}"
                )
            if isinstance(item, int):
                item = str(item)
            out.append(_text_item("defines", key) + b"=" + _text_item("defines", item))
        return out
    return _text_list("defines", value)


def _flag(name, value):
    """A bool setting: a bool or an int (0 or any other value)."""
    if not isinstance(value, (bool, int)):
        raise TypeError(f"{name}: expected a bool, got {type(value).__name__}")
    return bool(value)


def _unsigned(name, value, limit):
    """An int setting in 0..limit; ValueError outside it."""
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name}: expected an int, got {type(value).__name__}")
    if not 0 <= value <= limit:
        raise ValueError(f"{name}: {value} is not in 0..{limit}")
    return value


def _choice(name, value, choices):
    """The native value of one of the named choices; ValueError for others."""
    if not isinstance(value, str):
        raise TypeError(f"{name}: expected a str, got {type(value).__name__}")
    try:
        return choices[value]
    except KeyError:
        names = ", ".join(repr(c) for c in choices)
        raise ValueError(f"{name}: {value!r} is not one of {names}") from None


def _make_settings(caller, given):
    """The native settings record for the keywords in given (a dict)."""
    unknown = [key for key in given if key not in _SETTINGS]
    if unknown:
        raise TypeError(f"{caller}() got an unexpected keyword argument {unknown[0]!r}")
    values = dict(_SETTINGS)
    values.update(given)
    settings = _native.Settings()
    settings.check_prefixes = _text_list("check_prefixes", values["check_prefixes"])
    settings.comment_prefixes = _text_list("comment_prefixes", values["comment_prefixes"])
    settings.defines = _defines(values["defines"])
    settings.implicit_check_not = _text_list(
        "implicit_check_not", values["implicit_check_not"]
    )
    for name in _FLAGS:
        setattr(settings, name, _flag(name, values[name]))
    settings.verbosity = _unsigned("verbosity", values["verbosity"], 2)
    settings.dump_input = _choice("dump_input", values["dump_input"], _DUMP_MODES)
    if values["dump_input_filter"] is not None:
        settings.dump_input_filter = _choice(
            "dump_input_filter", values["dump_input_filter"], _DUMP_FILTERS
        )
    settings.dump_input_context = _unsigned(
        "dump_input_context", values["dump_input_context"], 2**32 - 1
    )
    return settings


def _source(what, text):
    """(bytes, is_file) for a check text or input given as text or path."""
    if isinstance(text, str):
        return text.encode("utf-8", "surrogateescape"), False
    if isinstance(text, bytes):
        return text, False
    if isinstance(text, (bytearray, memoryview)):
        # A private copy: the check reads it with the interpreter lock
        # released, while other threads might change the original.
        return bytes(text), False
    if isinstance(text, os.PathLike):
        return os.fsencode(text), True
    raise TypeError(f"{what}: expected str, bytes or a path, got {type(text).__name__}")


def _name(what, name):
    """A text's name (a str) as the engine's bytes."""
    if not isinstance(name, str):
        raise TypeError(f"{what}: expected a str, got {type(name).__name__}")
    return name.encode("utf-8", "surrogateescape")


def _settings_signature(func, leading):
    """func's signature for help(): leading parameters, then every setting."""
    params = list(leading)
    params += [
        inspect.Parameter(key, inspect.Parameter.KEYWORD_ONLY, default=default)
        for key, default in _SETTINGS.items()
    ]
    func.__signature__ = inspect.Signature(params)
    return func


def _positional(name):
    """A positional parameter of a signature shown by help()."""
    return inspect.Parameter(name, inspect.Parameter.POSITIONAL_OR_KEYWORD)


def _keyword(name, default):
    """A keyword-only parameter of a signature shown by help()."""
    return inspect.Parameter(name, inspect.Parameter.KEYWORD_ONLY, default=default)


# ---------------------------------------------------------------------------
# Results.
# ---------------------------------------------------------------------------


def _decode(data):
    """Bytes of the engine as str, reversibly (surrogateescape)."""
    return data.decode("utf-8", "surrogateescape")


@dataclasses.dataclass(frozen=True)
class Diagnostic:
    """One diagnostic of a result, as the command prints it.

    ``kind`` is "error", "warning", "remark" or "note". ``file`` is the name
    of the check text or input it points into, ``line`` and ``column`` count
    from 1; a message without a place (an invalid prefix, an unreadable file)
    has ``file == ""`` and ``line == column == 0``. ``notes`` are the notes
    printed right after it, in order, as Diagnostic objects themselves.
    """

    kind: str
    message: str
    file: str
    line: int
    column: int
    notes: typing.Tuple["Diagnostic", ...] = ()

    @classmethod
    def _from_native(cls, d):
        """The Diagnostic of a native one, notes included."""
        return cls(
            kind=d.kind,
            message=_decode(d.message),
            file=_decode(d.file),
            line=d.line,
            column=d.column,
            notes=tuple(cls._from_native(n) for n in d.notes),
        )

    @property
    def location(self):
        """"file:line" (or "file", or "" when the diagnostic has no place)."""
        if self.file and self.line:
            return f"{self.file}:{self.line}"
        return self.file

    def __str__(self):
        """The diagnostic's first line as the command writes it."""
        place = ""
        if self.file:
            place = self.file
            if self.line:
                place += f":{self.line}"
                if self.column:
                    place += f":{self.column}"
            place += ": "
        return f"{place}{self.kind}: {self.message}"


def _plural(n, word):
    """"1 error", "2 errors"."""
    return f"{n} {word}" if n == 1 else f"{n} {word}s"


class Result:
    """What one check gave.

    Attributes:
        status: the command's exit status: 0 every directive held, 1 one
            failed, 2 the check could not run or gave no verdict.
        passed: ``status == 0``.
        stderr, stdout: the command's standard error and standard output
            for the same texts and settings, decoded from UTF-8 with
            ``errors="surrogateescape"`` (``.encode("utf-8",
            "surrogateescape")`` gives back the bytes).
        stderr_bytes, stdout_bytes: the same texts as bytes, exactly.
        diagnostics: a tuple of :class:`Diagnostic`, every diagnostic of
            stderr in order (notes inside their diagnostic).
        variables: a dict from variable name to its value when the check
            ended, both str, sorted by name, ``@LINE`` left out. A string
            variable's value is the text it captured; a numeric variable's
            value is written in its format, as a substitution writes it
            (``"0x1F"``, ``"-3"``). ``numeric_variables`` is the set of the
            names that are numeric.
        empty_input_refused: the check stopped because the input was empty
            and ``allow_empty`` was off. (The command then also echoes its
            command line, which a library call has not got.)
    """

    __slots__ = (
        "status",
        "stderr_bytes",
        "stdout_bytes",
        "diagnostics",
        "variables",
        "numeric_variables",
        "empty_input_refused",
    )

    def __init__(self, native):
        """Made by the module from a native result; not meant to be called."""
        self.status = native.status
        self.stderr_bytes = native.stderr
        self.stdout_bytes = native.stdout
        self.diagnostics = tuple(Diagnostic._from_native(d) for d in native.diagnostics)
        variables = native.variables
        self.variables = {_decode(v.name): _decode(v.value) for v in variables}
        self.numeric_variables = frozenset(_decode(v.name) for v in variables if v.numeric)
        self.empty_input_refused = native.empty_input_refused

    @property
    def passed(self):
        """Whether every directive held (status 0)."""
        return self.status == 0

    @property
    def stderr(self):
        """Standard error of the command as str (see the class)."""
        return _decode(self.stderr_bytes)

    @property
    def stdout(self):
        """Standard output of the command as str (see the class)."""
        return _decode(self.stdout_bytes)

    @property
    def errors(self):
        """The diagnostics of kind "error", in order."""
        return tuple(d for d in self.diagnostics if d.kind == "error")

    def summary(self):
        """One line: the number of errors and the first one's place and message.

        ``"2 errors; first: check:12: CHECK-NEXT: expected string not found
        in input"`` (``"1 error; ..."``), the line the GoogleTest matcher
        writes. A result without error diagnostics gives its status, as the
        matcher does: ``"no errors, status 0"``.
        """
        errors = self.errors
        if not errors:
            return f"no errors, status {self.status}"
        first = errors[0]
        location = first.location
        place = f"{location}: " if location else ""
        # A message of several lines would break the one line; the whole
        # message follows in stderr anyway.
        message = first.message.split("\n", 1)[0]
        return f"{_plural(len(errors), 'error')}; first: {place}{message}"

    def __repr__(self):
        """``<trovex.Result status=1 1 error; first: check:6: ...>``."""
        verdict = "passed" if self.passed else self.summary()
        return f"<trovex.Result status={self.status} {verdict}>"


# ---------------------------------------------------------------------------
# Checking.
# ---------------------------------------------------------------------------


class ParsedCheck:
    """A check text read once, to be run against any number of inputs.

    ``ParsedCheck(check, *, check_name="check", **settings)`` reads the check
    text (str, bytes or a path) under the settings, which take the keywords
    of :func:`check`. A check text or setting that does not read still gives
    a ParsedCheck: ``ok`` is False and every run returns the reading's status
    2 result without looking at its input. Immutable; share it between
    threads freely.
    """

    __slots__ = ("_native", "check_name", "_read_result", "_color")

    def __init__(self, check, *, check_name="check", **settings):
        """Reads check under the settings (see the class)."""
        native_settings = _make_settings("ParsedCheck", settings)
        self._color = native_settings.color
        text, is_file = _source("check", check)
        name = text if is_file else _name("check_name", check_name)
        self.check_name = _decode(name)
        self._native = _native.ParsedCheck.parse(text, name, is_file, native_settings)
        self._read_result = None

    @property
    def ok(self):
        """Whether the check text and the settings read without error."""
        return self._native.ok

    @property
    def read_result(self):
        """What reading gave: status 2 and the messages when ``ok`` is False;
        otherwise status 0 and whatever reading wrote."""
        if self._read_result is None:
            self._read_result = Result(self._native.read_result)
        return self._read_result

    def run(self, input, *, input_name="input"):
        """Checks input (str, bytes or a path) against the directives.

        Returns a :class:`Result`; the interpreter lock is released meanwhile.
        """
        text, is_file = _source("input", input)
        return Result(self._native.run(text, _name("input_name", input_name), is_file))

    def assert_passes(self, input, *, input_name="input"):
        """Runs input like :meth:`run`; raises :class:`CheckFailure` unless it
        passes, and returns the Result when it does. The failure message has
        no colour even when the settings ask for it."""
        result = self.run(input, input_name=input_name)
        if not result.passed:
            raise CheckFailure(result, strip_color=self._color)
        return result

    def __repr__(self):
        """``<trovex.ParsedCheck 'check' ok>``."""
        state = "ok" if self.ok else "not ok"
        return f"<trovex.ParsedCheck {self.check_name!r} {state}>"


def check(check, input, *, check_name="check", input_name="input", **settings):
    """Checks input against the directives of check and returns a :class:`Result`.

    check and input are str, bytes or paths (see the module's help).
    check_name and input_name name the texts in messages and the dump.

    Settings (keyword only, the command's defaults):
        check_prefixes: a str or a list of str: the directive prefixes
            (default "CHECK"). Each item is one prefix (no comma splitting).
        comment_prefixes: likewise for comments (default "COM" and "RUN").
        allow_unused_prefixes: bool.
        defines: a dict {"NAME": value} (``"#NAME"`` keys for numeric
            variables, values str or int) or a list of "NAME=VALUE" /
            "#NAME=EXPRESSION" texts, as written after -D.
        implicit_check_not: a str or a list of str, patterns that must occur
            nowhere.
        strict_whitespace, match_full_lines, ignore_case, allow_empty,
        enable_var_scope, allow_deprecated_dag_overlap: bool.
        verbosity: 0, 1 (-v) or 2 (-vv).
        dump_input: "never", "fail" (default), "always" or "help".
        dump_input_filter: None (the command's default for the mode),
            "error", "annotation", "annotation-full" or "all".
        dump_input_context: lines of context around the shown lines (5).
        color: bool, colour escapes in stderr.

    A check that cannot run comes back with status 2 and the command's
    message; invalid setting types or values raise TypeError or ValueError.
    The interpreter lock is released while the check runs.
    """
    native_settings = _make_settings("check", settings)
    check_text, check_is_file = _source("check", check)
    input_text, input_is_file = _source("input", input)
    native = _native.check(
        check_text,
        _name("check_name", check_name),
        check_is_file,
        input_text,
        _name("input_name", input_name),
        input_is_file,
        native_settings,
    )
    return Result(native)


# check() under a name its own parameter does not hide.
_check = check

_ANSI_ESCAPE = re.compile(r"\x1b\[[0-9;]*m")


class CheckFailure(AssertionError):
    """Raised by :func:`assert_passes` when a check does not pass.

    The message is :meth:`Result.summary` on its first line, then the
    command's diagnostics and input dump (the result's stderr) without
    colour (with ``strip_color``, the colour escapes of a result made with
    ``color=True`` are taken out of the message). ``result`` holds the
    :class:`Result`.
    """

    def __init__(self, result, *, strip_color=False):
        """The failure of result; with strip_color, colour escapes are taken out
        of the message."""
        self.result = result
        text = result.stderr
        if strip_color:
            text = _ANSI_ESCAPE.sub("", text)
        if text:
            message = result.summary() + "\n" + text.rstrip("\n")
        else:
            message = result.summary()
        super().__init__(message)


def assert_passes(check, input, *, check_name="check", input_name="input", **settings):
    """Checks input against check like :func:`check`, for tests.

    Returns the :class:`Result` when the check passes; otherwise raises
    :class:`CheckFailure` (an AssertionError), whose message starts with one
    summary line, e.g. ``1 error; first: check:3: CHECK-NEXT: is not on the
    line after the previous match``, followed by the diagnostics and the
    dump. The text is written without colour whatever ``color`` says.
    """
    settings["color"] = False
    result = _check(check, input, check_name=check_name, input_name=input_name, **settings)
    if not result.passed:
        raise CheckFailure(result)
    return result


_NAMES = [_positional("check"), _positional("input"),
          _keyword("check_name", "check"), _keyword("input_name", "input")]
_settings_signature(check, _NAMES)
_settings_signature(assert_passes, _NAMES)
_settings_signature(
    ParsedCheck.__init__,
    [_positional("self"), _positional("check"), _keyword("check_name", "check")],
)
del _NAMES
