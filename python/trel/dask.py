"""Trel kalkulator on Dask: the batch calls over partitions, and every word up to a length
spread over a cluster by ranges of ranks.

Dask is imported only when one of these is called. Every task runs trel.batch on its own
partition with workers=1 by default: Dask already runs one task per thread of every worker,
and more threads per task would only compete for the same cores. The results are those of
trel.batch on all the words at once, in the same order, whatever the cluster.

Worker processes import trel themselves: install it on every machine of a cluster (the
Debian package, or cmake --install), or, with a LocalCluster started from the build tree,
set PYTHONPATH before starting Python, so that the workers inherit it.
"""

import trel as _trel

__all__ = ["batch", "measures", "search"]


def _check_scalars(args):
    for a in args:
        if not isinstance(a, (str, bytes)):
            raise TypeError("the further words of a distributed batch are single str or bytes, "
                            f"given to every item; not {type(a).__name__}")


def _batch_list(partition, what, args, options):
    return _trel.batch(what, list(partition), *args, **options)


def _batch_series(series, what, args, options):
    import pandas

    results = _trel.batch(what, series.to_numpy(dtype=object), *args, **options)
    return pandas.Series(results, index=series.index, name=series.name, dtype=object)


def _is_dask_bag(words):
    module = type(words).__module__
    return module.startswith("dask.bag")


def _is_dask_series(words):
    return type(words).__module__.startswith("dask.dataframe") and hasattr(words, "map_partitions")


def _is_pandas_series(words):
    return type(words).__module__.startswith("pandas") and type(words).__name__ == "Series"


def batch(what, words, *args, settings=None, workers=1, errors="raise", strict=True):
    """trel.batch(what, words, *args) over a Dask bag or series, partition by partition.

    `words` is a dask.bag.Bag, a dask.dataframe.Series or a pandas.Series of words; the further
    arguments of a definition are single words given to every item. Gives a lazy collection
    of the same kind (a bag, or a series of objects with the same index), or a pandas.Series
    for a pandas one. A definition is checked here, before any task runs.
    """
    _check_scalars(args)
    options = dict(settings=settings, workers=workers, errors=errors, strict=strict)
    # The same checks the tasks would make, at once and here: a mistake in the definition or
    # the options is not left to surface in the middle of a cluster's run.
    _trel.batch(what, [], *args, **options)
    if _is_dask_bag(words):
        return words.map_partitions(_batch_list, what, args, options)
    if _is_dask_series(words):
        return words.map_partitions(_batch_series, what, args, options,
                                    meta=(words.name, "object"))
    if _is_pandas_series(words):
        return _batch_series(words, what, args, options)
    raise TypeError("words must be a dask bag, a dask or pandas series; for a list or a numpy "
                    f"array call trel.batch; not {type(words).__name__}")


def _measures_frame(series, settings, workers, errors):
    import pandas

    columns = _trel.batch_measures(series.to_numpy(dtype=object), settings, workers=workers,
                                   errors=errors)
    return pandas.DataFrame(columns, index=series.index)


def measures(words, settings=None, *, workers=1, errors="raise"):
    """trel.batch_measures over a Dask or pandas series: a data frame of the measures, one row
    per word, with the series' index (lazy for a Dask series)."""
    if _is_pandas_series(words):
        return _measures_frame(words, settings, workers, errors)
    if _is_dask_series(words):
        import pandas

        meta = _measures_frame(pandas.Series(["a"], dtype=object), settings, workers, errors)
        return words.map_partitions(_measures_frame, settings, workers, errors,
                                    meta=meta.iloc[:0])
    raise TypeError(f"words must be a dask or pandas series, not {type(words).__name__}")


def _search_range(length, settings, as_bytes, start, stop, predicate, count):
    words = _trel.Words(length, settings, as_bytes=as_bytes).range(start, stop)
    if predicate is None:
        return len(words) if count else words.tolist()
    import numpy

    mask = numpy.asarray(predicate(words), dtype=bool)
    if mask.shape != words.shape:
        raise ValueError(f"the predicate gave {mask.shape[0] if mask.ndim else 'one'} answers "
                         f"for {len(words)} words")
    return int(mask.sum()) if count else words[mask].tolist()


def search(max_length, predicate=None, settings=None, *, min_length=0, chunk=1 << 16,
           count=False, as_bytes=False, scheduler=None):
    """Every word of min_length..max_length letters over the alphabet settings.alfa..omega,
    in Dask tasks of `chunk` consecutive ranks, with no coordination between them.

    `predicate` receives a task's words as a numpy array (str_, or bytes_ with as_bytes=True)
    and returns one bool per word: trel.batch with workers=1 inside it is the fast way, such as
    ``lambda ws: trel.batch(trel.skr, ws, workers=1) == ws``. It must pickle (a lambda does
    under Dask). None takes every word.

    Gives the matching words in order (by length, then rank) as a list, or with count=True a
    dict of length -> number of matches. Runs on the current Dask scheduler: the client's
    cluster when a dask.distributed Client exists, else `scheduler` or Dask's default.
    """
    import dask

    settings = _trel.Settings() if settings is None else settings
    if chunk < 1:
        raise ValueError("chunk must be at least 1")
    tasks, lengths = [], []
    task = dask.delayed(_search_range, pure=True)
    for length in range(min_length, max_length + 1):
        total = _trel.Words(length, settings).count
        for start in range(0, total, chunk):
            tasks.append(task(length, settings, as_bytes, start, min(start + chunk, total),
                              predicate, count))
            lengths.append(length)
    results = dask.compute(*tasks, scheduler=scheduler) if tasks else ()
    if count:
        counts = {length: 0 for length in range(min_length, max_length + 1)}
        for length, n in zip(lengths, results):
            counts[length] += n
        return counts
    return [w for part in results for w in part]
