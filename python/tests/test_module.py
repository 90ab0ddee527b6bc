"""The module's own surface: settings, words of both types, the errors, the operation table and
the shape of a word."""

import pickle

import pytest

import trel
from conftest import cp1250_text

PLAIN = trel.Settings(aa=False, skrati=False)


class TestSettings:
    def test_defaults_are_the_programs(self):
        s = trel.Settings()
        assert (s.alfa, s.omega, s.aa, s.skrati) == ("a", "z", True, True)
        assert s == trel.Settings("a", "z", True, True) and hash(s) == hash(trel.Settings())

    def test_immutable_and_replaced_as_a_copy(self):
        s = trel.Settings()
        with pytest.raises(AttributeError):
            s.aa = False
        with pytest.raises(AttributeError):
            s.other = 1
        t = s.replace(omega=b"f", skrati=False)
        assert (t.alfa, t.omega, t.aa, t.skrati) == ("a", "f", True, False)
        assert s.omega == "z" and t != s
        assert {s: 1, trel.Settings(): 2} == {s: 2}

    def test_pickled_and_shown(self):
        s = trel.Settings("0", "", False, True)
        assert pickle.loads(pickle.dumps(s)) == s
        assert repr(s) == "trel.Settings(alfa='0', omega='', aa=False, skrati=True)"

    @pytest.mark.parametrize("bad, error", [
        ({"alfa": "ab"}, ValueError), ({"omega": "€€"}, ValueError), ({"alfa": "日"}, ValueError),
        ({"alfa": 1}, TypeError),
    ])
    def test_bounds_are_one_letter_or_empty(self, bad, error):
        with pytest.raises(error):
            trel.Settings(**bad)

    def test_settings_change_results(self):
        assert trel.d("abc", PLAIN) == "zyx"
        assert trel.d("012", trel.Settings("0", "9", aa=False, skrati=False)) == "987"
        assert trel.e("aab", trel.Settings(skrati=False)) == "bA"
        assert trel.e("aab", PLAIN) == "baa"


class TestWords:
    def test_result_has_the_type_of_the_words(self):
        assert trel.e("abc", PLAIN) == "cba"
        assert trel.e(b"abc", PLAIN) == b"cba"
        assert trel.binary(".", b"ab", b"c", PLAIN) == b"abc"
        assert trel.measures(b"ab").end_class == b"AA"

    def test_every_byte_survives_as_a_character(self):
        # Between two letters, as the blanks and control characters at a word's ends are trimmed.
        every = b"<" + bytes(range(256)) + b">"
        text = cp1250_text(every)
        assert trel.e(trel.e(text, PLAIN), PLAIN) == text
        assert trel.e(text, PLAIN) == cp1250_text(trel.e(every, PLAIN))
        assert trel.e("čćžšđ€", PLAIN) == "€đšžćč"

    @pytest.mark.parametrize("word", ["ab日c", "a\U0001F600", "\u0100"])
    def test_a_character_outside_the_code_page_is_named(self, word):
        bad = next(ch for ch in word if ch not in cp1250_text(bytes(range(256))))
        with pytest.raises(ValueError, match=f"'{bad}' \\(U\\+{ord(bad):04X}\\) at index "
                                             f"{word.index(bad)}"):
            trel.e(word)

    @pytest.mark.parametrize("call", [
        lambda: trel.binary(".", "a", b"b"),
        lambda: trel.evaluate("e(1)", b"abc"),
        lambda: trel.e(3),
        lambda: trel.e(bytearray(b"abc")),
        lambda: trel.evaluate("1", *["a"] * 7),
    ])
    def test_wrong_types_and_counts(self, call):
        with pytest.raises(TypeError):
            call()


@pytest.mark.parametrize("call, error, message", [
    (lambda: trel.i(""), trel.RangeError, "Range check error"),
    (lambda: trel.measures("a", trel.Settings(alfa="")), trel.RangeError, "Range check error"),
    (lambda: trel.evaluate("e(1))", "a", strict=False), trel.DefinitionError,
     "Zatvorena zagrada bez otvorene"),
    (lambda: trel.evaluate("e(1))", "a"), trel.DefinitionError,
     "Zagrada „)“ na mjestu 5 nema svoju „(“."),
    (lambda: trel.evaluate(".(1,.(1,1))", "a" * 40_000_000, settings=PLAIN), trel.LengthLimitError,
     "Rezultat bi bio predug: više od 100000000 slova"),
    (lambda: trel.unary("xyz", "a"), trel.UnknownNameError, 'no unary operation named "xyz"'),
    (lambda: trel.binary("skr", "a", "b"), trel.UnknownNameError,
     'no binary operation named "skr"'),
])
def test_errors_carry_the_programs_messages(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert str(raised.value) == message
    assert isinstance(raised.value, trel.Error)


def test_unknown_names_are_lookup_errors():
    assert issubclass(trel.UnknownNameError, LookupError)


def test_operation_table_and_functions():
    names = [op.name for op in trel.operations]
    assert names[:3] == ["skr", "e", "d"] and "*s" in names and "<ph>" in names
    assert len(names) == len(set(names)) == 21 + 13
    skr = trel.operations[0]
    assert (skr.arity, skr.code, skr.history_label, skr.shortcut) == (1, 14, "Skrati", "Ctrl+X")
    for op in trel.operations:
        if op.name.isidentifier():
            assert callable(getattr(trel, op.name)) and getattr(trel, op.name).__doc__
    # A name is matched as in a definition: trimmed and in any case.
    assert trel.unary(" SKR\t", "abcdcb") == trel.skr("abcdcb") == "ab"
    assert getattr(trel, "is")("abc", PLAIN) == trel.unary("is", "abc", PLAIN)


def removable(a, b, c, d):
    return abs(a - b) + abs(c - d) == abs(a - d) + abs(b - c)


@pytest.mark.parametrize("word, settings", [
    ("abcdcbazzA", trel.Settings()),
    ("abcdcbazzA", PLAIN),
    ("abcaabca" * 20, trel.Settings()),
    ("", trel.Settings()),
    ("\u010d\u0161ab" * 7, PLAIN),
])
def test_shape_is_what_the_picture_draws(word, settings):
    np = pytest.importorskip("numpy")
    sh = trel.shape(word, settings)
    full = trel.unary("e", trel.unary("e", word, PLAIN), PLAIN)
    if settings.aa:
        full = "".join(c.lower() * 2 if "A" <= c <= "Z" else c for c in word)
    assert sh.letters == full
    values = [b - 256 if b > 127 else b for b in full.encode("cp1250")]
    assert sh.values.dtype == np.int16 and sh.values.tolist() == values
    assert sh.windows.tolist() == [p for p in range(len(values) - 3) if removable(*values[p:p + 4])]
    pairs = []
    for i in range(len(values)):
        j = next((j for j in range(i + 3, len(values), 2) if values[j] == values[i]), None)
        if j is not None:
            pairs.append([i, j])
    assert sh.pairs.shape == (len(pairs), 2) and sh.pairs.tolist() == pairs
    assert len(sh.sums) == len(values)
    if values:
        assert sh.sums[0] == 0
        assert sh.sums[-1] == trel.measures(word, settings).alternating_sum
