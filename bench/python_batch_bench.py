#!/usr/bin/env python3
"""The batch calls against a Python loop of single calls, and workers against one, run by hand
(not a test):

    python3 bench/python_batch_bench.py [BUILD_DIR] [--words N]     (default: build, 10^6)

Every figure is the best of three runs, the ratios taken within this one run; results are
checked equal to the loop's. Run it at normal priority, with nothing else of yours running.
"""

import argparse
import os
import random
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
parser = argparse.ArgumentParser()
parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
parser.add_argument("--words", type=int, default=10 ** 6)
options = parser.parse_args()
sys.path.insert(0, os.path.join(os.path.abspath(options.build), "python"))

import numpy as np  # noqa: E402

import trel  # noqa: E402


def best(run, repeat=3, cpu=None):
    """The shortest wall time of `repeat` runs and the last result; `cpu`, when given, gets the
    CPU seconds of that run on this thread and on the others (the batch call's workers)."""
    times, result = [], None
    for _ in range(repeat):
        # The previous run's million results are freed before the clock starts, not inside it.
        result = None
        here, everywhere = time.thread_time(), time.process_time()
        start = time.perf_counter()
        result = run()
        times.append(time.perf_counter() - start)
        here, everywhere = time.thread_time() - here, time.process_time() - everywhere
        if cpu is not None and times[-1] == min(times):
            cpu[:] = [here, everywhere - here]
    return min(times), result


def short_words(n, seed=1):
    rng = random.Random(seed)
    return ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(3, 12)))
            for _ in range(n)]


def main():
    n = options.words
    words = short_words(n)
    print(f"trel {trel.__version__}, Python {sys.version.split()[0]}, {os.cpu_count()} cores "
          f"(budget {trel.threads()}); {n} random words of 3 to 12 letters, default settings")
    # With one worker, the CPU per word of the calling thread (reading the words, making the
    # results) and of the worker (the engine), beside the loop's whole cost per word.
    print(f"{'call':28s} {'loop':>9s} {'batch 1':>9s} {'batch 2':>9s} "
          f"{'1 vs loop':>10s} {'2 vs 1':>7s}   per word: loop, caller, worker (1 worker)")
    cases = [
        ("e", lambda: [trel.e(w) for w in words],
         lambda k: trel.batch(trel.e, words, workers=k)),
        ("skr", lambda: [trel.skr(w) for w in words],
         lambda k: trel.batch(trel.skr, words, workers=k)),
        ("evaluate skr(.(1,e(1)))",
         lambda: [trel.evaluate("skr(.(1,e(1)))", w) for w in words],
         lambda k: trel.batch("skr(.(1,e(1)))", words, workers=k)),
        ("evaluate *s(1,e(1))",
         lambda: [trel.evaluate("*s(1,e(1))", w) for w in words],
         lambda k: trel.batch("*s(1,e(1))", words, workers=k)),
        ("measures", lambda: [trel.measures(w) for w in words],
         lambda k: trel.batch_measures(words, workers=k)),
    ]
    # Where the engine's work on a word is least (no shortening, no compact notation), the
    # call's own cost shows most; a bytes_ array in and out makes no Python object per word.
    plain = trel.Settings(aa=False, skrati=False)
    as_bytes = np.array([w.encode() for w in words])
    as_str = np.array(words)
    cases += [
        ("e plain, list", lambda: [trel.e(w, plain) for w in words],
         lambda k: trel.batch(trel.e, words, settings=plain, workers=k)),
        ("e plain, bytes_ array", lambda: np.array([trel.e(w, plain) for w in as_bytes]),
         lambda k: trel.batch(trel.e, as_bytes, settings=plain, workers=k)),
        ("e, bytes_ array", lambda: np.array([trel.e(w) for w in as_bytes]),
         lambda k: trel.batch(trel.e, as_bytes, workers=k)),
        ("e, str_ array", lambda: np.array([trel.e(w) for w in as_str]),
         lambda k: trel.batch(trel.e, as_str, workers=k)),
    ]
    for label, loop, batch in cases:
        t_loop, expected = best(loop)
        cpu = []
        t_one, one = best(lambda: batch(1), cpu=cpu)
        t_two, two = best(lambda: batch(2))
        if isinstance(one, dict):
            assert list(one["v"]) == [m.v for m in expected]
            assert all((one[k] == two[k]).all() for k in one)
        elif isinstance(one, np.ndarray):
            assert one.tolist() == two.tolist() == expected.tolist()
        else:
            assert one == two == expected
        us = 1e6 / n
        print(f"{label:28s} {t_loop:8.3f}s {t_one:8.3f}s {t_two:8.3f}s "
              f"{t_loop / t_one:9.1f}x {t_one / t_two:6.2f}x   "
              f"{t_loop * us:.3f} {cpu[0] * us:.3f} {cpu[1] * us:.3f} us")


if __name__ == "__main__":
    main()
