"""trel.Words: every word of a length in lexicographic order, by rank both ways, in numpy
ranges, and counted exactly at any length."""

import itertools

import numpy as np
import pytest

import trel

ALPHABETS = [
    (trel.Settings(alfa="a", omega="c"), 4),
    (trel.Settings(alfa="0", omega="9"), 3),
    (trel.Settings(alfa="x", omega="x"), 5),
    (trel.Settings(), 0),
    (trel.Settings(), 2),
    (trel.Settings(alfa="\u010d", omega="\u010d"), 2),
]


@pytest.mark.parametrize("settings, length", ALPHABETS, ids=repr)
@pytest.mark.parametrize("as_bytes", [False, True])
def test_every_word_in_order_by_rank(settings, length, as_bytes):
    first, last = settings.alfa.encode("cp1250")[0], settings.omega.encode("cp1250")[0]
    letters = [bytes([b]) for b in range(first, last + 1)]
    expected = [b"".join(p) for p in itertools.product(letters, repeat=length)]
    if not as_bytes:
        expected = [w.decode("cp1250") for w in expected]
    words = trel.Words(length, settings, as_bytes=as_bytes)
    assert words.count == len(words) == len(expected)
    assert words.range(0, words.count).tolist() == expected
    assert [w for chunk in words.chunks(7) for w in chunk.tolist()] == expected
    assert [words.word(r) for r in range(words.count)] == expected
    assert [words.rank(w) for w in expected] == list(range(words.count))
    middle = words.count // 3
    assert words.range(middle, words.count).tolist() == expected[middle:]


@pytest.mark.parametrize("letters, length", [(26, 13), (26, 14), (26, 40), (256, 8), (2, 64),
                                             (2, 65), (10, 19), (10, 20)])
def test_counts_and_ranks_past_64_bits(letters, length):
    first = {26: b"a", 10: b"0"}.get(letters, b"\x00")
    settings = trel.Settings(alfa=first, omega=bytes([first[0] + letters - 1]))
    words = trel.Words(length, settings, as_bytes=True)
    assert words.count == letters ** length
    first = first[0]

    def closed_form(rank):  # the word of a rank, digit by digit
        digits = []
        for _ in range(length):
            rank, d = divmod(rank, letters)
            digits.append(first + d)
        return bytes(reversed(digits))

    for rank in {0, 1, 2 ** 63, 2 ** 64 - 1, 2 ** 64, 2 ** 64 + 1, words.count // 2,
                 words.count - 1}:
        if rank < words.count:
            assert words.word(rank) == closed_form(rank), rank
            assert words.rank(closed_form(rank)) == rank
    with pytest.raises(IndexError):
        words.word(words.count)
    if words.count > 2 ** 64:
        with pytest.raises(OverflowError):
            words.range(2 ** 64 - 1, 2 ** 64 + 1)


def test_a_letter_zero_survives_in_objects():
    words = trel.Words(2, trel.Settings(alfa="\x00", omega="\x01"), as_bytes=True)
    chunk = words.range(0, 4)
    assert chunk.dtype.kind == "O"
    assert chunk.tolist() == [b"\0\0", b"\0\1", b"\1\0", b"\1\1"]
    # An operation trims control characters at a word's ends, in a batch as in a single call;
    # inside a word the zero byte goes through.
    settings = trel.Settings(alfa="\x00", omega="\x01", aa=False)
    assert trel.batch(trel.e, chunk, settings=settings).tolist() == \
        [trel.e(w, settings) for w in chunk]
    inside = np.array([b"a" + w + b"b" for w in chunk], dtype=object)
    assert trel.batch(trel.e, inside, settings=settings).tolist() == \
        [b"b\0\0a", b"b\1\0a", b"b\0\1a", b"b\1\1a"]


def test_refusals():
    with pytest.raises(ValueError):
        trel.Words(2, trel.Settings(alfa="z", omega="a"))
    with pytest.raises(ValueError):
        trel.Words(2, trel.Settings(alfa=""))
    with pytest.raises(ValueError):
        trel.Words(-1)
    words = trel.Words(3)
    for bad in ["ab", "abcd", "abC", b"ab{"]:
        with pytest.raises(ValueError):
            words.rank(bad)
    with pytest.raises(IndexError):
        words.range(5, 4)
    with pytest.raises(IndexError):
        words.word(-1)
    with pytest.raises(TypeError):
        words.word(1.0)


def test_chunks_feed_the_batch_calls():
    words = trel.Words(6, trel.Settings(alfa="a", omega="d", aa=False))
    fixed = 0
    for chunk in words.chunks(1000):
        assert chunk.dtype == np.dtype("U6")
        fixed += int((trel.batch(trel.skr, chunk, settings=words.settings) == chunk).sum())
    assert fixed == sum(trel.skr(w, words.settings) == w for w in words.range(0, words.count))
