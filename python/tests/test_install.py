"""cmake --install puts the package where Python finds it for the prefix, and the installed
package works: under ~/.local for the Python it was built for and for Debian's python3."""

import os
import shutil
import subprocess
import sys

import pytest

BUILD = os.environ.get("TREL_BUILD_DIR")
CMAKE = os.environ.get("CMAKE", "cmake")
VERSION = f"{sys.version_info.major}.{sys.version_info.minor}"
FILES = ["__init__.py", "__init__.pyi", "dask.py", "py.typed",
         f"_trel.cpython-{sys.version_info.major}{sys.version_info.minor}-x86_64-linux-gnu.so"]

pytestmark = pytest.mark.skipif(not BUILD, reason="TREL_BUILD_DIR names no build (run by ctest)")


def install(prefix, destdir=None):
    env = dict(os.environ)
    if destdir:
        env["DESTDIR"] = str(destdir)
    subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix, "--component", "python"],
                   env=env, check=True, capture_output=True)


@pytest.mark.parametrize("prefix, folder", [
    ("/usr", "lib/python3/dist-packages"),
    ("/usr/local", f"lib/python{VERSION}/dist-packages"),
    ("/opt/trel", f"lib/python{VERSION}/site-packages"),
])
def test_folder_for_the_prefix(tmp_path, prefix, folder):
    install(prefix, destdir=tmp_path)
    package = tmp_path / prefix.lstrip("/") / folder / "trel"
    assert sorted(os.listdir(package)) == sorted(FILES)


def pythons():
    found = [sys.executable]
    debian = "/usr/bin/python3"
    if os.path.exists(debian) and subprocess.run(
            [debian, "-c", f"import sys; assert sys.version.startswith('{VERSION}.')"],
            capture_output=True).returncode == 0:
        found.append(debian)
    return found


@pytest.mark.parametrize("python", pythons())
def test_installed_under_the_user_base_imports(tmp_path, python):
    home = tmp_path / "home"
    install(str(home / ".local"))
    env = {k: v for k, v in os.environ.items() if not k.startswith("PYTHON")}
    env["HOME"] = str(home)
    done = subprocess.run([python, "-c", "import trel; print(trel.skr('abcdcb'), trel.__file__)"],
                          env=env, capture_output=True, text=True, cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    result, where = done.stdout.split()
    assert result == "ab"
    assert where.startswith(str(home / ".local" / "lib"))
    shutil.rmtree(home)
