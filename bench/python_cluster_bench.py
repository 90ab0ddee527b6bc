#!/usr/bin/env python3
"""The README's worked example (python/examples/unchanged_words.py) on one core, on Dask's
threads, and on a LocalCluster of two worker processes against one process, run by hand:

    python3 bench/python_cluster_bench.py [BUILD_DIR] [--max-length N]   (default: build, 10)

The cluster is started first and its start is timed apart; each way runs three times in turns
and the best is kept; the counts are checked equal.
"""

import argparse
import os
import sys
import time
import warnings

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
parser = argparse.ArgumentParser()
parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
parser.add_argument("--max-length", type=int, default=10)
options = parser.parse_args()
PACKAGE = os.path.join(os.path.abspath(options.build), "python")
sys.path.insert(0, PACKAGE)
sys.path.insert(0, os.path.join(ROOT, "python", "examples"))
# The cluster's worker processes find the module as this process does.
os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [PACKAGE, os.environ.get("PYTHONPATH")]))

import trel  # noqa: E402
from unchanged_words import count_unchanged  # noqa: E402


def main():
    from distributed import Client, LocalCluster

    # Dask warns when a local scheduler runs beside a client: here that is the point.
    warnings.filterwarnings("ignore", message="Running on a single-machine scheduler")

    n = options.max_length
    words = sum(5 ** k for k in range(n + 1))
    print(f"trel {trel.__version__}, {os.cpu_count()} cores; every word of 0..{n} letters "
          f"over a..e ({words} words), shortened in batches of 2^16")
    start = time.perf_counter()
    cluster = LocalCluster(n_workers=2, threads_per_worker=1, host="127.0.0.1",
                           dashboard_address=None)
    client = Client(cluster)
    client.run(lambda: __import__("trel").threads())  # every worker has imported trel
    print(f"LocalCluster of two worker processes started in {time.perf_counter() - start:.1f} s")

    ways = {"one process, one core": "sync", "Dask threads": "threads", "LocalCluster, 2": None}
    best = {}
    expected = None
    for _ in range(3):
        for label, scheduler in ways.items():
            start = time.perf_counter()
            # None: the client made on start is Dask's default scheduler.
            counts = count_unchanged(n, scheduler)
            elapsed = time.perf_counter() - start
            expected = expected or counts
            assert counts == expected, label
            best[label] = min(best.get(label, elapsed), elapsed)
    one = best["one process, one core"]
    for label, t in best.items():
        print(f"  {label:24s} {t:7.2f} s  {words / t / 1e6:5.2f} M words/s  {one / t:4.2f}x")
    client.close()
    cluster.close()


if __name__ == "__main__":
    main()
