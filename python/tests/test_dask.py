"""trel on a dask.distributed cluster of two worker processes on the loopback: objects and
functions travel to the workers, the batch calls run there partition by partition, and the
search over every word up to a length gives what one process gives."""

import pytest

import trel

pytest.importorskip("dask")
distributed = pytest.importorskip("distributed")
pandas = pytest.importorskip("pandas")
import dask.bag  # noqa: E402
import dask.dataframe  # noqa: E402

import trel.dask  # noqa: E402

PLAIN = trel.Settings(aa=False, skrati=False)
THREE = trel.Settings(alfa="a", omega="c", aa=False)


@pytest.fixture(scope="module")
def client():
    # Worker processes start from PYTHONPATH as ctest sets it, and import the built trel.
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=None) as cluster:
        with distributed.Client(cluster) as c:
            yield c


def test_objects_and_functions_reach_the_workers(client, tmp_path):
    (tmp_path / "names.txt").write_bytes(b"obrat\r\n")
    (tmp_path / "funcs.txt").write_bytes(b"e(.(1,2))\r\n")
    library = trel.Library(tmp_path)
    words = [trel.Words(4, THREE).word(r) for r in range(0, 81, 5)]
    assert client.gather(client.map(trel.skr, words, settings=THREE, pure=False)) == \
        [trel.skr(w, THREE) for w in words]
    futures = [client.submit(library.call, "obrat", "abc", "de", settings=PLAIN),
               client.submit(trel.evaluate, "s(1,2)", "ab", "c", settings=PLAIN),
               client.submit(trel.measures, "aBc"),
               client.submit(trel.Words(3, THREE).range, 0, 27),
               client.submit(lambda op, ws: trel.batch(op, ws), trel.operations[1], words)]
    results = client.gather(futures)
    assert results[0] == "edcba"
    assert results[1] == trel.evaluate("s(1,2)", "ab", "c", settings=PLAIN)
    assert results[2] == trel.measures("aBc")
    assert results[3].tolist() == trel.Words(3, THREE).range(0, 27).tolist()
    assert results[4] == trel.batch(trel.e, words)
    with pytest.raises(trel.RangeError):
        client.submit(trel.i, "").result()


def test_batch_over_bags_and_series(client):
    words = [trel.Words(5, THREE).word(r) for r in range(0, 243, 2)] + [""]
    expected = trel.batch("e(.(1,2))", words, "ab", settings=PLAIN)
    bag = dask.bag.from_sequence(words, npartitions=5)
    assert trel.dask.batch("e(.(1,2))", bag, "ab", settings=PLAIN).compute() == expected
    series = pandas.Series(words, index=range(100, 100 + len(words)), name="w")
    lazy = trel.dask.batch("e(.(1,2))", dask.dataframe.from_pandas(series, npartitions=4), "ab",
                           settings=PLAIN)
    got = lazy.compute()
    assert got.tolist() == expected and got.index.equals(series.index) and got.name == "w"
    assert trel.dask.batch("e(.(1,2))", series, "ab", settings=PLAIN).tolist() == expected
    kept = trel.dask.batch(trel.i, bag, errors="return").compute()
    assert isinstance(kept[-1], trel.RangeError) and kept[:-1] == trel.batch(trel.i, words[:-1])
    frame = trel.dask.measures(dask.dataframe.from_pandas(series, npartitions=3), PLAIN).compute()
    pandas.testing.assert_frame_equal(
        frame, pandas.DataFrame(trel.batch_measures(words, PLAIN), index=series.index))
    with pytest.raises(trel.DefinitionError):
        trel.dask.batch("skrr(1)", bag)  # refused here, before any task runs
    with pytest.raises(TypeError):
        trel.dask.batch(trel.e, words)


def fixed_by_shortening(words):
    return trel.batch(trel.skr, words, settings=THREE, workers=1) == words


def test_search_over_every_word_up_to_a_length(client):
    expected = [w for n in range(7) for w in trel.Words(n, THREE).range(0, 3 ** n).tolist()
                if trel.skr(w, THREE) == w]
    assert trel.dask.search(6, fixed_by_shortening, THREE, chunk=100) == expected
    counts = trel.dask.search(6, fixed_by_shortening, THREE, chunk=50, count=True, min_length=2)
    assert counts == {n: sum(len(w) == n for w in expected) for n in range(2, 7)}
    assert trel.dask.search(3, None, THREE, count=True) == {n: 3 ** n for n in range(4)}
    # Without the cluster, on Dask's own threads, the same.
    assert trel.dask.search(6, fixed_by_shortening, THREE, chunk=100,
                            scheduler="threads") == expected


@pytest.mark.parametrize("where", [[], ["--every-core"], ["--local-cluster", "2"]])
def test_the_readme_example_runs_as_written(where):
    import os
    import subprocess
    import sys

    example = os.path.join(os.path.dirname(__file__), "..", "examples", "unchanged_words.py")
    done = subprocess.run([sys.executable, example, "--max-length", "6", *where],
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    five = trel.Settings(alfa="a", omega="e", aa=False)
    for n in range(7):
        unchanged = sum(trel.skr(w, five) == w for w in trel.Words(n, five).range(0, 5 ** n))
        assert f"{n:3d} letters: {unchanged:10d} of {5 ** n:10d}" in done.stdout.splitlines()
