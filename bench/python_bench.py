#!/usr/bin/env python3
"""What the Python module costs and how it compares with trelc, run by hand (not a test):

    python3 bench/python_bench.py [BUILD_DIR]      (default: build)

Prints the time of one call on a short word, the throughput over 10^5 short words against
`trelc --batch` on the same words (and against one trelc process per word), two threads against
one, and how soon Ctrl+C stops a long shortening.
"""

import os
import random
import signal
import subprocess
import sys
import threading
import time
import timeit

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
sys.path.insert(0, os.path.join(BUILD, "python"))
TRELC = os.path.join(BUILD, "bin", "trelc")

import trel  # noqa: E402

WORDS = 100_000


def best(stmt, number, repeat=5):
    return min(timeit.repeat(stmt, number=number, repeat=repeat, globals=globals())) / number


def one_call():
    print("One call on a short word (best of 5 runs):")
    for label, stmt in [
        ('trel.e("abc")', 'trel.e("abc")'),
        ('trel.e(b"abc")', 'trel.e(b"abc")'),
        ('trel.skr("abcdcb")', 'trel.skr("abcdcb")'),
        ('trel.binary("*s", "abc", "de")', 'trel.binary("*s", "abc", "de")'),
        ('trel.evaluate("e(.(1,2))", "abc", "de")', 'trel.evaluate("e(.(1,2))", "abc", "de")'),
        ('trel.measures("abc")', 'trel.measures("abc")'),
    ]:
        print(f"  {label:45s} {best(stmt, 20000) * 1e6:8.2f} us")
    start = time.perf_counter()
    for _ in range(200):
        subprocess.run([TRELC, "e(1)", "abc"], capture_output=True, check=True)
    per_process = (time.perf_counter() - start) / 200
    print(f"  {'trelc e(1) abc, one process':45s} {per_process * 1e6:8.0f} us")
    return per_process


def words(seed=1):
    rng = random.Random(seed)
    return ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(3, 12)))
            for _ in range(WORDS)]


def throughput(per_process):
    ws = words()
    print(f"\nThroughput over {WORDS} short words (3 to 12 letters), default settings:")
    results = {}
    for definition in ["e(1)", "skr(.(1,e(1)))", "*s(1,e(1))"]:
        start = time.perf_counter()
        mine = [trel.evaluate(definition, w) for w in ws]
        module = time.perf_counter() - start
        batch_input = "".join(f"{definition}\t{w}\n" for w in ws).encode()
        start = time.perf_counter()
        out = subprocess.run([TRELC, "--batch"], input=batch_input, capture_output=True,
                             check=True).stdout
        batch = time.perf_counter() - start
        assert out.decode().split("\n")[:-1] == mine, "trelc and the module disagree"
        results[definition] = mine
        print(f"  {definition:16s} module {WORDS / module / 1e3:7.0f} k words/s ({module:.3f} s)"
              f"   trelc --batch {WORDS / batch / 1e3:7.0f} k words/s ({batch:.3f} s)"
              f"   ratio {batch / module:4.1f}x")
    start = time.perf_counter()
    direct = [trel.e(w) for w in ws]
    elapsed = time.perf_counter() - start
    assert direct == results["e(1)"]
    print(f"  trel.e(w)        module {WORDS / elapsed / 1e3:7.0f} k words/s ({elapsed:.3f} s)")
    print(f"  one trelc process per word: {1 / per_process:.0f} words/s "
          f"({per_process * WORDS:.0f} s for {WORDS} words)")
    start = time.perf_counter()
    table = [trel.measures(w) for w in ws]
    elapsed = time.perf_counter() - start
    start = time.perf_counter()
    subprocess.run([TRELC, "--batch", "--measures"], input="".join(w + "\n" for w in ws).encode(),
                   capture_output=True, check=True)
    batch = time.perf_counter() - start
    print(f"  measures         module {WORDS / elapsed / 1e3:7.0f} k words/s ({elapsed:.3f} s)"
          f"   trelc --batch {WORDS / batch / 1e3:7.0f} k words/s ({batch:.3f} s)"
          f"   ratio {batch / elapsed:4.1f}x")
    assert len(table) == WORDS


def threads():
    work = ["abca" * 1500] * 8

    def run(items):
        for w in items:
            trel.skr(w)

    start = time.perf_counter()
    run(work)
    one = time.perf_counter() - start
    start = time.perf_counter()
    pair = [threading.Thread(target=run, args=(work[k::2],)) for k in (0, 1)]
    for t in pair:
        t.start()
    for t in pair:
        t.join()
    two = time.perf_counter() - start
    print(f"\n8 x skr of (abca)^1500: one thread {one:.2f} s, two threads {two:.2f} s "
          f"({one / two:.2f}x; {os.cpu_count()} cores, shared)")


def ctrl_c():
    latencies = []
    for _ in range(5):
        sent = []
        timer = threading.Timer(0.2, lambda: (sent.append(time.perf_counter()),
                                               os.kill(os.getpid(), signal.SIGINT)))
        timer.start()
        try:
            trel.skr("abca" * 60000)
        except KeyboardInterrupt:
            latencies.append(time.perf_counter() - sent[0])
    print(f"\nCtrl+C during skr of (abca)^60000: KeyboardInterrupt after "
          f"{min(latencies) * 1e3:.0f} to {max(latencies) * 1e3:.0f} ms (5 runs)")


if __name__ == "__main__":
    print(f"trel {trel.__version__}, Python {sys.version.split()[0]}, {trel.__file__}")
    per_process = one_call()
    throughput(per_process)
    threads()
    ctrl_c()
