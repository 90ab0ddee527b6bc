"""Every public object of trel pickles and copies by value, every function by its name, so
that worker processes compute with them and need no files of their own."""

import copy
import multiprocessing
import pickle
import shutil
import types

import pytest

import trel

PLAIN = trel.Settings(aa=False, skrati=False)
FUNCTIONS = sorted(name for name in dir(trel)
                   if isinstance(getattr(trel, name), types.BuiltinFunctionType)
                   and not name.startswith("_"))


def a_library(tmp_path):
    (tmp_path / "names.txt").write_bytes(b"obrat\r\nspoj\r\n\xe8aj\r\n")
    (tmp_path / "funcs.txt").write_bytes(b"e(.(1,2))\r\n.(1,2)\r\nd(1)\r\n")
    return trel.Library(tmp_path)


def error_with_place():
    try:
        trel.batch("s(1,e(2))", ["a"])
    except trel.DefinitionError as e:
        return e


def test_every_function_by_its_name():
    assert {"skr", "e", "is", "s", "evaluate", "batch", "batch_measures", "measures",
            "threads"} <= set(FUNCTIONS)
    for name in FUNCTIONS:
        function = getattr(trel, name)
        for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
            assert pickle.loads(pickle.dumps(function, protocol)) is function, name
        assert copy.deepcopy(function) is function
    # Other builtins keep their own way.
    assert pickle.loads(pickle.dumps(len)) is len
    assert pickle.loads(pickle.dumps([1].count))(1) == 1


def test_objects_by_value(tmp_path):
    library = a_library(tmp_path)
    objects = [PLAIN, trel.Settings(alfa="\u010d", omega=b"\xff"), trel.operations[0],
               trel.operations[-1], trel.measures("aBc"), trel.Words(7, PLAIN, as_bytes=True),
               trel.DefinitionError("x")]
    for thing in objects:
        for copied in [pickle.loads(pickle.dumps(thing)), copy.deepcopy(thing)]:
            assert type(copied) is type(thing) and repr(copied) == repr(thing)
            if not isinstance(thing, Exception):
                assert copied == thing
    error = pickle.loads(pickle.dumps(error_with_place()))
    assert (error.kind, error.position, error.index if hasattr(error, "index") else None) == \
        ("argument_beyond_given", 7, None)

    pickled = pickle.dumps(library)
    shutil.rmtree(tmp_path)  # the copy carries its functions, not the folder
    for copied in [pickle.loads(pickled), copy.deepcopy(library)]:
        assert copied.entries == library.entries and dict(copied) == dict(library)
        assert copied.call("obrat", "abc", "de", settings=PLAIN) == "edcba"
        assert copied.call("\u010daj", b"abc", settings=PLAIN) == b"zyx"


def compute_in_worker(job):
    what, args = job
    return what(*args)


def test_in_a_pool_of_fresh_processes(tmp_path):
    library = a_library(tmp_path)
    jobs = [
        (trel.skr, ("abcdcb",)),
        (getattr(trel, "is"), ("abc", PLAIN)),
        (trel.evaluate, ("e(.(1,2))", "abc", "de")),
        (library.call, ("spoj", "ab", "cd")),
        (trel.batch, (trel.e, ["abc", "de"])),
        (trel.Words(3, PLAIN).word, (5,)),
        (trel.measures, ("aBc",)),
    ]
    expected = [compute_in_worker(job) for job in jobs]
    # "spawn": the workers import trel anew, as on another machine, rather than inherit it.
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        assert pool.map(compute_in_worker, jobs) == expected
        words = [trel.Words(5, PLAIN).word(r) for r in range(0, 3000, 7)]
        assert pool.map(trel.skr, words, chunksize=50) == [trel.skr(w) for w in words]
