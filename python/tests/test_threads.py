"""Threads compute at once: the GIL is released while the engine works, and results do not
depend on what another thread computes meanwhile."""

import random
import threading
import time

import pytest

import trel

SETTINGS = [trel.Settings(), trel.Settings(aa=False), trel.Settings("0", "9", skrati=False)]


def workload():
    rng = random.Random(5)
    letters = "abczAZ0189"
    work = []
    for n in range(300):
        a = "".join(rng.choice(letters) for _ in range(rng.randint(0, 40)))
        b = "".join(rng.choice(letters) for _ in range(rng.randint(0, 5)))
        definition = rng.choice(["skr(.(1,2))", "*s(2,e(2))", "k(<pk>(1,2))", "*p(2,1)",
                                 "i(.(1,2))", "skr(1)"])
        work.append((definition, a * rng.randint(1, 30), b, SETTINGS[n % len(SETTINGS)]))
    return work


def run(items):
    out = []
    for definition, a, b, settings in items:
        try:
            out.append(trel.evaluate(definition, a, b, settings=settings))
        except trel.Error as e:
            out.append(e)
    return [r if isinstance(r, str) else (type(r), str(r)) for r in out]


def test_two_threads_at_once_give_the_sequential_results():
    items = workload()
    expected = run(items)
    start = threading.Barrier(2)
    got = [None, None]

    def worker(k):
        start.wait()
        # One thread forwards, the other backwards, so that they meet different work.
        got[k] = run(items if k == 0 else items[::-1])

    threads = [threading.Thread(target=worker, args=(k,)) for k in (0, 1)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert got[0] == expected
    assert got[1] == expected[::-1]


def test_other_threads_run_while_one_computes():
    # A shortening of a quarter of a second or more (the fastest vector path; the others take
    # longer) on another thread, with no callable that would let Python switch threads: were the
    # GIL held meanwhile, the main thread could do nothing until it ends.
    starting = threading.Event()
    outcome = []

    def long_work():
        starting.set()
        outcome.append(len(trel.skr("abca" * 12500)))

    thread = threading.Thread(target=long_work)
    thread.start()
    assert starting.wait(timeout=30)
    time.sleep(0.05)
    for _ in range(2000):
        assert trel.skr("abcdcb") == "ab"
    assert thread.is_alive()
    thread.join()
    assert outcome and outcome[0] > 0


def test_a_progress_exception_stops_work_on_another_thread():
    # Ctrl+C reaches the main thread only; another thread's work is stopped from its progress
    # callable.
    class Stop(Exception):
        pass

    running = threading.Event()
    done = threading.Event()
    outcome = []

    def progress(stage, _done, _total):
        running.set()
        if done.is_set():
            raise Stop

    def long_work():
        try:
            outcome.append(trel.skr("abca" * 60000, progress=progress))
        except Stop:
            outcome.append("stopped")

    thread = threading.Thread(target=long_work)
    thread.start()
    assert running.wait(timeout=30)
    for _ in range(2000):
        assert trel.skr("abcdcb") == "ab"
    assert thread.is_alive()
    done.set()
    thread.join(timeout=30)
    assert outcome == ["stopped"]
