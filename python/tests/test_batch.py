"""Calls over many words: the same results and errors as one call per word, in input order,
whatever the number of workers, the container or the error mode."""

import random

import numpy as np
import pytest

import trel
from conftest import cp1250_text, seconds_to_stop_after_ctrl_c
from test_against_trelc import SETTINGS, random_cases, random_word

PLAIN = trel.Settings(aa=False, skrati=False)


def single(call):
    """What one call gives: its result, or the type and message of its error."""
    try:
        return call()
    except trel.Error as e:
        return (type(e), str(e))


def as_single(item):
    return (type(item), str(item)) if isinstance(item, Exception) else item


@pytest.mark.parametrize("settings", SETTINGS[::3], ids=repr)
def test_definitions_as_single_calls(settings):
    rng = random.Random(hash(repr(settings)) % 1000)
    for definition, _ in random_cases(rng.randint(0, 10**6), 120):
        columns = [[random_word(rng) for _ in range(12)] for _ in range(rng.randint(0, 3))]
        columns.append([random_word(rng) for _ in range(12)])
        rows = list(zip(*columns))
        expected = [single(lambda r=r: trel.evaluate(definition, *r, settings=settings,
                                                     strict=False)) for r in rows]
        got = trel.batch(definition, *columns, settings=settings, workers=3, errors="return",
                         strict=False)
        assert [as_single(g) for g in got] == expected, definition
        for index, item in enumerate(got):
            if isinstance(item, Exception):
                assert item.index == index
        # The first error raises, with its place; as many workers change nothing.
        first = next((i for i, e in enumerate(expected) if isinstance(e, tuple)), None)
        if first is None:
            assert trel.batch(definition, *columns, settings=settings, workers=1,
                              strict=False) == got
        else:
            with pytest.raises(expected[first][0]) as raised:
                trel.batch(definition, *columns, settings=settings, workers=2, strict=False)
            assert raised.value.index == first and str(raised.value) == expected[first][1]


@pytest.mark.parametrize("op", trel.operations, ids=lambda op: op.name)
def test_every_operation_as_single_calls(op):
    rng = random.Random(op.code)
    # Blanks and control characters at the ends are trimmed, as the single calls trim them.
    words = [b"", b" ab\x0b", b"\tcab  "] + [random_word(rng, 8) for _ in range(60)]
    settings = trel.Settings(alfa="a", omega="z")
    if op.arity == 1:
        expected = [single(lambda w=w: trel.unary(op.name, w, settings)) for w in words]
        columns = [words]
    else:
        others = words[::-1]
        expected = [single(lambda a=a, b=b: trel.binary(op.name, a, b, settings))
                    for a, b in zip(words, others)]
        columns = [words, others]
    by_entry = trel.batch(op, *columns, settings=settings, errors="return", workers=4)
    assert [as_single(r) for r in by_entry] == expected
    if op.name.isidentifier() or op.name == "is":
        by_function = trel.batch(getattr(trel, op.name), *columns, settings=settings,
                                 errors="return", workers=1)
        assert [as_single(r) for r in by_function] == expected


def test_containers_in_and_out():
    words = ["abcdcb", "", "\u010dab", "zzA", "abc" * 50]
    expected = [trel.skr(w) for w in words]
    as_bytes = [w.encode("cp1250") for w in words]
    cases = [
        (words, list, None),
        (tuple(words), list, None),
        (iter(words), list, None),
        ((w for w in words), list, None),
        (np.array(words), np.ndarray, "U"),
        (np.array(words, dtype=object), np.ndarray, "O"),
        (np.array(as_bytes), np.ndarray, "S"),
    ]
    for given, kind, dtype in cases:
        got = trel.batch(trel.skr, given)
        assert type(got) is kind
        if dtype:
            assert got.dtype.kind == dtype
        if dtype == "S":
            assert got.tolist() == [w.encode("cp1250") for w in expected]
        else:
            assert list(got) == expected
        if dtype in ("S", "U"):
            # As wide as the longest result, which here is narrower than the longest word.
            assert got.dtype.itemsize == (1 if dtype == "S" else 4) * max(map(len, expected))
    # One word given instead of a sequence goes with every item; a definition's type rules.
    assert trel.batch("s(1,2)", words[2:], "ab", settings=PLAIN) == \
        [trel.evaluate("s(1,2)", w, "ab", settings=PLAIN) for w in words[2:]]
    wider = trel.batch(b".(2,1)", b"x", np.array([b"ab", b"c"]), settings=PLAIN)
    assert wider.tolist() == [b"abx", b"cx"] and wider.dtype == np.dtype("S3")
    assert trel.batch(trel.e, []) == []
    assert trel.batch(trel.e, np.array([], dtype="U1")).shape == (0,)
    # With errors kept, a fixed-width array cannot hold them: the result holds objects.
    kept = trel.batch(trel.i, np.array(["ab", ""]), errors="return")
    assert kept.dtype.kind == "O" and kept[0] == trel.i("ab")
    assert isinstance(kept[1], trel.RangeError) and kept[1].index == 1
    # Results narrower and wider than the words given, beside an error.
    kept = trel.batch(trel.i, np.array(["\u010dabcd", "", "ab"]), errors="return")
    assert kept[0] == trel.i("\u010dabcd") and kept[2] == trel.i("ab")
    assert isinstance(kept[1], trel.RangeError)


def test_errors_of_the_words_themselves():
    with pytest.raises(ValueError, match="U\\+4E00") as raised:
        trel.batch(trel.e, ["ab", "cd", "\u4e00"])
    assert raised.value.index == 2
    kept = trel.batch(trel.e, ["ab", "\u4e00", 5], errors="return")
    assert kept[0] == "ba" and type(kept[1]) is ValueError and type(kept[2]) is TypeError
    assert [kept[1].index, kept[2].index] == [1, 2]
    # The workers read a str_ array's words; one the code page lacks is an error in its own slot.
    array = np.array(["\u010dab", "cd"] * 3000)
    array[[7, 4321]] = "a\u4e00"
    kept = trel.batch(trel.e, array, errors="return", workers=2)
    assert [k.index for k in kept if isinstance(k, ValueError)] == [7, 4321]
    assert [k for k in kept if not isinstance(k, ValueError)] == \
        [trel.e(str(w)) for w in np.delete(array, [7, 4321])]
    with pytest.raises(ValueError) as raised:
        trel.batch(trel.e, array, workers=2)
    assert raised.value.index == 7
    # An unreadable word in both sequences of one item, and computing errors after it.
    words = ["\u4e00x", "", "ab", ""]
    kept = trel.batch(trel.s, words, words, errors="return")
    assert type(kept[0]) is ValueError and kept[2] == trel.s("ab", "ab")
    assert [as_single(k) for k in kept[1::2]] == [single(lambda: trel.s("", ""))] * 2
    with pytest.raises(TypeError):
        trel.batch(trel.e, ["ab", b"cd"])
    with pytest.raises(TypeError):
        trel.batch(b"e(1)", ["ab"])
    with pytest.raises(ValueError, match="different lengths"):
        trel.batch(trel.s, ["a", "b"], ["c"])
    with pytest.raises(TypeError):
        trel.batch(trel.s, ["a", "b"])
    with pytest.raises(TypeError):
        trel.batch("e(1)", "abc")  # no sequence: how many items?
    with pytest.raises(TypeError):
        trel.batch(trel.e, np.array([1, 2]))
    with pytest.raises(ValueError):
        trel.batch(trel.e, np.array([["a"]]))
    with pytest.raises(TypeError):
        trel.batch(len, ["a"])
    for bad in [{"workers": 0}, {"errors": "ignore"}]:
        with pytest.raises(ValueError):
            trel.batch(trel.e, ["a"], **bad)


@pytest.mark.parametrize("definition, arguments, kind, position", [
    ("skrr(1)", 1, "unknown_name", 1),
    ("e(1", 1, "unclosed_parenthesis", 2),
    (".(1)", 1, "wrong_argument_count", 1),
    ("e(.(1,2,3))", 3, "wrong_argument_count", 3),
    ("s(1,e(2))", 1, "argument_beyond_given", 7),
    ("e(1))", 1, "unopened_parenthesis", 5),
])
def test_definitions_are_checked_before_they_run(definition, arguments, kind, position):
    words = [["abc", "de", "f"]] * arguments
    lenient = [single(lambda r=r: trel.evaluate(definition, *r, strict=False))
               for r in zip(*words)]
    for call in [lambda: trel.evaluate(definition, *[w[0] for w in words]),
                 lambda: trel.batch(definition, *words),
                 lambda: trel.batch(definition, *words, errors="return")]:
        with pytest.raises(trel.DefinitionError) as raised:
            call()
        assert (raised.value.kind, raised.value.position) == (kind, position)
        assert str(position) in str(raised.value)
    kept = trel.batch(definition, *words, strict=False, errors="return")
    assert [as_single(k) for k in kept] == lenient


def test_measures_as_columns():
    pandas = pytest.importorskip("pandas")
    rng = random.Random(5)
    words = ["", "aBc", "abcdcb"] + [cp1250_text(random_word(rng, 10)) for _ in range(200)]
    table = pandas.DataFrame(trel.batch_measures(words, PLAIN, workers=2))
    expected = pandas.DataFrame([trel.measures(w, PLAIN) for w in words],
                                columns=trel.Measures._fields)
    pandas.testing.assert_frame_equal(table, expected, check_dtype=False)
    assert str(table["half_minus"].dtype) == "int64"

    no_alfa = trel.Settings(alfa="")
    with pytest.raises(trel.RangeError) as raised:
        trel.batch_measures(["", "ab"], no_alfa)
    assert raised.value.index == 1
    kept = trel.batch_measures(np.array([b"", b"ab"]), no_alfa, errors="return")
    assert kept["error"][0] is None and isinstance(kept["error"][1], trel.RangeError)
    assert kept["end_class"].tolist() == [b"--", None]


def test_the_thread_budget_is_the_default_and_can_be_set():
    try:
        trel.set_threads(3)
        assert trel.threads() == 3
        words = ["abca" * 40] * 50
        assert trel.batch(trel.skr, words) == trel.batch(trel.skr, words, workers=1)
    finally:
        trel.set_threads(None)
    assert trel.threads() >= 1
    with pytest.raises(ValueError):
        trel.set_threads(-1)


@pytest.mark.parametrize("words", [
    ["abca" * 60000] * 4,  # the workers are inside long words
    ["abca"] * 12 * 10**6,  # results come faster than this thread turns them into str
    np.full(10**7, "abcdefghijklmnop"),  # the words are still being read
], ids=["long words", "many short words", "a str_ array"])
def test_ctrl_c_stops_every_worker(words):
    assert seconds_to_stop_after_ctrl_c(lambda: trel.batch(trel.skr, words, workers=2)) < 0.5
    assert trel.batch(trel.skr, ["abcdcb"] * 3) == ["ab"] * 3
