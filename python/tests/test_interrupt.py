"""Ctrl+C stops a long computation promptly and leaves the module ready; so does an exception
from the progress or the log callable."""

import pytest

import trel
from conftest import seconds_to_stop_after_ctrl_c

# Each of these takes a minute or more; a stop request must end them long before.
ALPHABET = "abcdefghijklmnopqrstuvwxyz"
LONG = {
    "skr": lambda **kw: trel.skr("abca" * 60000, **kw),
    "*s": lambda **kw: trel.binary("*s", "aazz" * 100, ALPHABET * 4, **kw),
    "evaluate": lambda **kw: trel.evaluate("e(*s(1,2))", "aazz" * 100, ALPHABET * 4, **kw),
}


@pytest.mark.parametrize("work", LONG.values(), ids=LONG.keys())
def test_ctrl_c_arrives_within_a_second(work):
    assert seconds_to_stop_after_ctrl_c(work) < 1.0
    assert trel.skr("abcdcb") == "ab"
    assert trel.evaluate("e(.(1,2))", "abc", "de", settings=trel.Settings(aa=False)) == "edcba"


def test_progress_reports_and_its_exception_stops_the_work():
    class Enough(Exception):
        pass

    seen = []

    def progress(stage, done, total):
        seen.append((stage, done, total))
        if len(seen) == 3:
            raise Enough

    with pytest.raises(Enough):
        LONG["*s"](progress=progress)
    assert len(seen) == 3
    assert {stage for stage, _, _ in seen} <= {"multiplication", "shortening"}
    assert all(0 <= done <= total for _, done, total in seen)
    assert trel.skr("abcdcb", progress=progress) == "ab"  # short work reports nothing


def test_log_receives_every_line_and_its_exception_stops_the_evaluation():
    lines = []
    assert trel.evaluate("e(e(e(1)))", "abc", settings=trel.Settings(aa=False),
                         log=lines.append) == "cba"
    assert lines == ["(e(e(cba))", "(e(abc)", "(cba"]

    def fail_at_second(line):
        lines.append(line)
        if len(lines) == 2:
            raise ValueError("enough")

    lines.clear()
    with pytest.raises(ValueError, match="enough"):
        trel.evaluate(b"e(e(e(1)))", b"abc", log=fail_at_second)
    assert lines == [b"(e(e(cba))", b"(e(abc)"]


def test_log_keeps_the_lines_before_a_failing_call():
    lines = []
    with pytest.raises(trel.RangeError, match="^Range check error$"):
        trel.evaluate("i(e(1))", "", settings=trel.Settings(aa=False), log=lines.append)
    assert lines == ["(i()"]


@pytest.mark.parametrize("bad", [{"progress": 3}, {"log": "x"}])
def test_callables_are_checked(bad):
    with pytest.raises(TypeError):
        trel.evaluate("e(1)", "abc", **bad)
