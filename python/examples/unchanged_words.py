#!/usr/bin/env python3
"""How many words of each length over the letters a..e does shortening leave as they are?

Every word up to the length is taken by ranges of ranks, each range shortened in one batch
call, on one core, on every core of this machine, or on a Dask cluster:

    python3 unchanged_words.py                         one core, in this process
    python3 unchanged_words.py --every-core            Dask's threads: every core here
    python3 unchanged_words.py --local-cluster 2       a LocalCluster of two worker processes
    python3 unchanged_words.py --scheduler tcp://HOST:8786   a running cluster's scheduler

The counts are the same every way; only the time differs.
"""

import argparse
import time

import trel
import trel.dask

SETTINGS = trel.Settings(alfa="a", omega="e", aa=False)


def unchanged(words):
    """One bool per word of a numpy array: does shortening leave it as it is?"""
    return trel.batch(trel.skr, words, settings=SETTINGS, workers=1) == words


def count_unchanged(max_length, scheduler=None):
    # bytes_ arrays of 2^18 words a task: a quarter of the memory of str_ arrays, and tasks long
    # enough that a cluster's cost per task stays small.
    return trel.dask.search(max_length, unchanged, SETTINGS, count=True, scheduler=scheduler,
                            as_bytes=True, chunk=1 << 18)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--max-length", type=int, default=10)
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--every-core", action="store_true")
    where.add_argument("--local-cluster", type=int, metavar="WORKERS")
    where.add_argument("--scheduler", metavar="ADDRESS")
    args = parser.parse_args()

    client = None
    scheduler = "sync"
    if args.every_core:
        scheduler = "threads"
    elif args.local_cluster or args.scheduler:
        from distributed import Client, LocalCluster

        if args.local_cluster:
            # One thread per worker process; nothing listens beyond this machine.
            cluster = LocalCluster(n_workers=args.local_cluster, threads_per_worker=1,
                                   host="127.0.0.1", dashboard_address=None)
            client = Client(cluster)
        else:
            client = Client(args.scheduler)
        scheduler = None  # the client's cluster

    start = time.perf_counter()
    counts = count_unchanged(args.max_length, scheduler)
    elapsed = time.perf_counter() - start
    for length, n in counts.items():
        print(f"{length:3d} letters: {n:10d} of {5 ** length:10d}")
    words = sum(5 ** length for length in counts)
    print(f"{words} words in {elapsed:.2f} s ({words / elapsed / 1e6:.1f} M words/s)")
    if client is not None:
        client.close()
        if args.local_cluster:
            cluster.close()


if __name__ == "__main__":
    main()
