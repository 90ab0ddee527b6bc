"""The module computes what trelc computes: the same results and the same errors, for random
definitions and words under every combination of settings."""

import itertools
import os
import random
import re

import pytest

import trel
from conftest import cp1250_text, trelc_options

ALPHABETS = [("a", "z"), ("0", "9"), ("c", "f"), ("", "z"), ("a", ""), ("z", "a"), ("(", ")")]
SETTINGS = [trel.Settings(alfa, omega, aa, skrati)
            for (alfa, omega), aa, skrati in itertools.product(ALPHABETS, (False, True),
                                                                (False, True))]
SEED = int(os.environ.get("TREL_TEST_SEED", "22"))
DEFINITIONS_PER_SETTINGS = 250

UNARY = [op.name for op in trel.operations if op.arity == 1]
BINARY = [op.name for op in trel.operations if op.arity == 2]
MULTIPLICATIONS = {"*s", "*p"}
# Letters of every kind: the alphabets', compact ones, digits that are no placeholders, bytes
# above 0x7F (č, š, a byte without a character) and the separators themselves.
LETTERS = b"abcdmnxyzABZ0789" + bytes([0xE8, 0x9A, 0x81, 0xFF])


def random_word(rng, longest=6):
    return bytes(rng.choice(LETTERS) for _ in range(rng.randint(0, longest)))


def random_name(rng, names):
    name = rng.choice(names)
    if rng.random() < 0.2:
        name = name.upper()
    if rng.random() < 0.1:
        name = " " + name + "\x0b"
    if rng.random() < 0.05:
        name = rng.choice(["", "x", "cbae"])
    return name.encode()


def random_expression(rng, depth):
    roll = rng.random()
    if depth == 0 or roll < 0.3:
        return rng.choice([b"1", b"2", b"3", random_word(rng), b" " + random_word(rng, 3)])
    if roll < 0.65:
        return random_name(rng, UNARY) + b"(" + random_expression(rng, depth - 1) + b")"
    name = random_name(rng, BINARY)
    if name.strip().lower() in (b"*s", b"*p"):
        # Products of products outgrow the length limit; one level keeps the tests quick.
        a, b = random_word(rng, 4), random_word(rng, 4)
    else:
        a, b = random_expression(rng, depth - 1), random_expression(rng, depth - 1)
    return name + b"(" + a + b"," + b + b")"


def random_definition(rng):
    text = random_expression(rng, rng.randint(1, 3))
    roll = rng.random()
    if roll < 0.05:
        text = text[:-1]  # a call left open
    elif roll < 0.1:
        text = b")" + text  # a ")" without a "("
    elif roll < 0.15:
        text = text + random_word(rng)
    return text


def random_cases(seed, count):
    rng = random.Random(seed)
    return [(random_definition(rng), [random_word(rng) for _ in range(rng.randint(0, 4))])
            for _ in range(count)]


def module_line(definition, args, settings):
    # trelc reads a definition leniently unless told otherwise; so does the module when asked.
    try:
        result = trel.evaluate(definition, *args, settings=settings, strict=False)
    except trel.Error as e:
        return b"! " + str(e).encode("utf-8")
    return b"! the result holds a line break" if b"\n" in result else result


@pytest.mark.parametrize("settings", SETTINGS, ids=repr)
def test_random_definitions_as_trelc_batch(settings, trelc):
    cases = random_cases(SEED * 1000 + SETTINGS.index(settings), DEFINITIONS_PER_SETTINGS)
    batch = b"".join(b"\t".join([d, *args]) + b"\n" for d, args in cases)
    status, out, err = trelc(*trelc_options(settings), "--batch", stdin=batch)
    assert status == 0, err
    expected = out.split(b"\n")[:-1]
    assert len(expected) == len(cases)
    errors = 0
    for (definition, args), line in zip(cases, expected):
        assert module_line(definition, args, settings) == line, (definition, args)
        errors += line.startswith(b"! ")
    # The cases reach both results and errors under every settings.
    assert 0 < errors < len(cases) or settings.alfa == "" or settings.omega == ""


@pytest.mark.parametrize("settings", SETTINGS[::3], ids=repr)
def test_str_words_give_the_bytes_results_as_text(settings):
    for definition, args in random_cases(SEED + 7, 100):
        try:
            expected = cp1250_text(trel.evaluate(definition, *args, settings=settings))
        except trel.Error as e:
            with pytest.raises(type(e), match="^" + re.escape(str(e)) + "$"):
                trel.evaluate(cp1250_text(definition), *map(cp1250_text, args), settings=settings)
            continue
        got = trel.evaluate(cp1250_text(definition), *map(cp1250_text, args), settings=settings)
        assert type(got) is str and got == expected


@pytest.mark.parametrize("settings", SETTINGS[::2], ids=repr)
def test_every_operation_by_name_as_a_definition_call(settings, trelc):
    # Words without separators pass into a call as they are, but for the blanks and control
    # characters at their ends, which the call trims and so do the functions: name(1) and
    # name(1,2) must give what the functions give.
    rng = random.Random(SEED + 11)
    plain = b"abcdmnxyzABZ0789" + bytes([0xE8, 0x9A])
    blanks = b" \x0b\x01\x1f"
    cases = []
    for op in trel.operations:
        for n in range(8):
            longest = 4 if op.name in MULTIPLICATIONS else 8
            words = [bytes(rng.choice(plain) for _ in range(rng.randint(0, longest)))
                     for _ in range(op.arity)]
            if n % 2:
                words = [bytes(rng.choice(blanks) for _ in range(rng.randint(0, 2))) + w
                         + bytes(rng.choice(blanks) for _ in range(rng.randint(1, 2)))
                         for w in words]
            cases.append((op, words))
    batch = b"".join(
        (op.name.encode() + (b"(1)" if op.arity == 1 else b"(1,2)") + b"\t" + b"\t".join(words)
         + b"\n") for op, words in cases)
    status, out, err = trelc(*trelc_options(settings), "--batch", stdin=batch)
    assert status == 0, err
    for (op, words), line in zip(cases, out.split(b"\n")):
        call = trel.unary if op.arity == 1 else trel.binary
        try:
            got = call(op.name, *words, settings=settings)
        except trel.Error as e:
            got = b"! " + str(e).encode("utf-8")
        if op.name.isidentifier():
            try:
                assert getattr(trel, op.name)(*words, settings) == got
            except trel.Error as e:
                assert b"! " + str(e).encode("utf-8") == got
        if any(c in got for c in b"(,)") and not got.startswith(b"! "):
            continue  # in a definition the result's separators would be read as calls
        if b"\n" in got and not got.startswith(b"! "):
            got = b"! the result holds a line break"
        assert got == line, (op.name, words)


def measures_line(word, settings):
    try:
        m = trel.measures(word, settings)
    except trel.Error as e:
        return b"! " + str(e).encode("utf-8")
    line = (f"HalfMinus={m.half_minus} HalfPlus={m.half_plus} "
            f"AlternatingSum={m.alternating_sum} EndSpan={m.end_span} ").encode()
    line += b"EndClass=" + m.end_class + f" ExpandedLength={m.expanded_length}".encode()
    if m.v is not None:
        line += b" V=" + m.v
    return line


@pytest.mark.parametrize("settings", SETTINGS, ids=repr)
def test_measures_as_trelc(settings, trelc):
    rng = random.Random(SEED + 3)
    words = [b"", b"a", b"Z", bytes([0x80]), bytes([0xFF, 0x01])]
    words += [random_word(rng, 12) for _ in range(200)]
    status, out, err = trelc(*trelc_options(settings), "--batch", "--measures",
                             stdin=b"".join(w + b"\n" for w in words))
    assert status == 0, err
    for word, line in zip(words, out.split(b"\n")):
        assert measures_line(word, settings) == line, word
        if not line.startswith(b"! "):
            text = trel.measures(cp1250_text(word), settings)
            assert text.end_class == cp1250_text(trel.measures(word, settings).end_class)
