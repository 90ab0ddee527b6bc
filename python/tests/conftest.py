"""What the tests of the Python module share: trelc, and the code page as Python knows it."""

import os
import subprocess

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
