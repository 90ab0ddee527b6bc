"""What the tests of the Python module share: trelc, the code page as Python knows it, and a
Ctrl+C pressed while a call runs."""

import os
import signal
import subprocess
import threading
import time

import pytest


def trelc_path():
    path = os.environ.get("TRELC")
    if not path:
        pytest.fail("TRELC names no trelc program (the tests are run by ctest)")
    return path


@pytest.fixture(scope="session")
def trelc():
    """Runs trelc with arguments and standard input (bytes); returns (status, stdout, stderr).

    The words go both ways as the module's bytes are: code page 1250, whatever the locale."""
    path = trelc_path()

    def run(*args, stdin=b""):
        done = subprocess.run([path, "--encoding=cp1250", *args], input=stdin,
                              capture_output=True, timeout=600)
        return done.returncode, done.stdout, done.stderr

    return run


def trelc_options(settings):
    return [f"--alfa={settings.alfa}", f"--omega={settings.omega}",
            f"--aa={int(settings.aa)}", f"--skrati={int(settings.skrati)}"]


# Python's own cp1250 codec leaves five bytes without a character; the calculator gives each the
# C1 control of its number, so that every byte survives.
def cp1250_text(data: bytes) -> str:
    out = []
    for b in data:
        try:
            out.append(bytes([b]).decode("cp1250"))
        except UnicodeDecodeError:
            out.append(chr(b))
    return "".join(out)


def seconds_to_stop_after_ctrl_c(work, after=0.3):
    """Runs work(), presses Ctrl+C `after` seconds in, and returns how long the call took to end
    with KeyboardInterrupt from then. Work that holds the GIL keeps the key from being pressed
    on time, and that delay counts too."""
    sent = []

    def press_ctrl_c():
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(after, press_ctrl_c)
    due = time.monotonic() + after
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            work()
        stopped = time.monotonic()
    finally:
        timer.cancel()
    assert sent, "the work ended before Ctrl+C was pressed"
    return stopped - due
