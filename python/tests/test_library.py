"""trel.Library reads a folder's user functions as trelc --library does: trimmed names, the first
of equal names, the same refusals with the same messages, and nothing written."""

import os
import warnings

import pytest

import trel


def folder(tmp_path, names: bytes, funcs: bytes):
    (tmp_path / "names.txt").write_bytes(names)
    (tmp_path / "funcs.txt").write_bytes(funcs)
    return tmp_path


@pytest.fixture
def shelf(tmp_path):
    # Equal names after trimming, a name that differs in case only, an empty name, and line
    # ends of every kind with no break after the last line.
    return folder(tmp_path,
                  b"obrat\r\n  obrat \nspoj\r\n\rOBRAT\r\n\xe8aj",
                  b"e(1)\r\n.(1,1)\n.(1,2)\r\nd(1)\rf(1)\r\ni(1)")


@pytest.mark.parametrize("name, args", [
    ("obrat", ["abc"]),
    ("  obrat\x0b", ["abc"]),
    ("OBRAT", ["abc"]),
    ("spoj", ["abc", "de"]),
    ("", ["abc"]),
    ("\xe8aj".encode("latin-1").decode("cp1250"), ["ab"]),
    ("Spoj", ["abc"]),
    ("nema", []),
])
def test_call_as_trelc_function(shelf, trelc, name, args):
    settings = trel.Settings(aa=False, skrati=False)
    status, out, err = trelc("--aa=0", "--skrati=0", "--library", str(shelf), "--function",
                             name.encode("cp1250"), *args)
    lib = trel.Library(shelf)
    if status == 0:
        assert lib.call(name, *args, settings=settings) == out.decode("cp1250").rstrip("\n")
        assert lib.call(name.encode("cp1250"), *[a.encode() for a in args],
                        settings=settings) == out.rstrip(b"\n")
    else:
        with pytest.raises(trel.UnknownNameError) as raised:
            lib.call(name, *args, settings=settings)
        assert str(raised.value) == err.decode("cp1250").rstrip("\n")
        assert name not in lib
        with pytest.raises(KeyError):
            lib[name]


def test_mapping_of_the_reachable_names(shelf, trelc):
    lib = trel.Library(shelf)
    assert list(lib) == ["obrat", "spoj", "", "OBRAT", "čaj"]
    assert len(lib) == 5
    assert lib["obrat"] == lib[" obrat "] == "e(1)"
    assert lib[b"OBRAT"] == b"f(1)"
    assert dict(lib)["čaj"] == "i(1)"
    assert lib.get("nema") is None and 3 not in lib
    with pytest.raises(TypeError):
        lib[3]
    # Every stored pair, the shadowed one too, as trelc --list shows them.
    status, out, _ = trelc("--library", str(shelf), "--list")
    assert status == 0
    listed = out.split(b"(name, definition):\n")[1].decode("cp1250").splitlines()
    assert [f"{n}\t{d}" for n, d in lib.entries] == listed
    assert lib.entries[1] == ("  obrat ", ".(1,1)")


def trelc_refusal(trelc, path):
    status, _, err = trelc("--library", str(path), "--function", "x")
    assert status == 1
    message = err.decode("utf-8").rstrip("\n")
    assert message.startswith("trelc: ")
    return message[len("trelc: "):]


@pytest.mark.parametrize("make", [
    lambda p: p / "nowhere",
    lambda p: p,
    lambda p: folder(p, b"a\r\n", b"e(1)\r\nd(1)\r\n"),
    lambda p: (p / "names.txt").write_bytes(b"a\r\n") and p,
    lambda p: (p / "funcs.txt").write_bytes(b"e(1)\r\n") and p,
    lambda p: ((p / "names.txt").mkdir(), (p / "funcs.txt").write_bytes(b""))[0] or p,
], ids=["no folder", "no files", "lines differ", "no funcs.txt", "no names.txt", "unreadable"])
def test_refusals_as_trelc(tmp_path, trelc, make):
    path = make(tmp_path)
    with pytest.raises(trel.LibraryError) as raised:
        trel.Library(path)
    assert str(raised.value) == trelc_refusal(trelc, path)


def test_byte_zero_warns_like_trelc_and_ends_the_line(tmp_path, trelc):
    path = folder(tmp_path, b"ob\x00rat\r\nspoj\r\n", b"e(1)\r\n.(1,2)\x00junk\r\n")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        lib = trel.Library(path)
    _, _, err = trelc("--library", str(path), "--list")
    assert [str(w.message) for w in caught] == [
        line[len("trelc: "):] for line in err.decode().splitlines()]
    assert len(caught) == 2
    assert dict(lib) == {"ob": "e(1)", "spoj": ".(1,2)"}


def test_nothing_is_written(shelf):
    before = {p.name: (p.read_bytes(), p.stat().st_mtime_ns) for p in shelf.iterdir()}
    lib = trel.Library(os.fspath(shelf))
    lib.call("obrat", "abc")
    assert {p.name: (p.read_bytes(), p.stat().st_mtime_ns) for p in shelf.iterdir()} == before
