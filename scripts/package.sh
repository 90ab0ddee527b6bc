#!/usr/bin/env bash
# Builds the Debian package trel-kalkulator_VERSION_amd64.deb.
#
#   scripts/package.sh                      builds anew in build-package/ with Debian's compiler
#                                           flags, then packages; the .deb lands there too
#   scripts/package.sh BUILD_DIR [OUT_DIR]  packages BUILD_DIR as it is built (the tests do this);
#                                           the .deb lands in OUT_DIR (default: BUILD_DIR)
#
# The package holds what `cmake --install` installs under /usr; packaging/debian/ adds what
# Debian asks of a package. Prints the path of the .deb as its last line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if (($# == 0)); then
  "$root/scripts/install-deps.sh" package
  build="$root/build-package"
  out="$build"
  # Debian's compiler flags with all its hardening (fortified functions, stack protector,
  # read-only relocations bound at start).
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTREL_BUILD_TESTS=OFF \
    -DTREL_BUILD_BENCH=OFF -DPython3_EXECUTABLE=/usr/bin/python3
  cmake --build "$build" -j"$(nproc)"
else
  build="$(cd "$1" && pwd)"
  out="$(mkdir -p "${2:-$build}" && cd "${2:-$build}" && pwd)"
fi
[[ -x "$build/bin/trel" && -x "$build/bin/trelc" ]] ||
  { echo "package.sh: $build holds no built trel and trelc" >&2; exit 1; }

# The package's version is the project's: the changelog must say the same.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
changelog_version="$(dpkg-parsechangelog -l "$root/packaging/debian/changelog" -S Version)"
if [[ "$version" != "$changelog_version" ]]; then
  echo "package.sh: the project is version $version, packaging/debian/changelog $changelog_version" >&2
  exit 1
fi

# The Python module's file name carries the Python version it was built for (cpython-311). The
# package's module is for Debian's own python3, whatever python3 comes first on PATH (a pyenv
# 3.12 would make a package that Debian's python3 cannot import and apt cannot install).
python_depends=""
module="$(find "$build/python" -name '_trel.cpython-*.so' 2>/dev/null | head -n 1)"
if [[ -n "$module" ]]; then
  abi="$(basename "$module" | sed -n 's/^_trel\.cpython-\([0-9]\)\([0-9]*\)-.*/\1 \2/p')"
  read -r major minor <<<"$abi"
  debian="$(/usr/bin/python3 -c 'import sys; print(*sys.version_info[:2])')"
  if [[ "$major $minor" != "$debian" ]]; then
    echo "package.sh: the module in $build is built for Python $major.$minor, Debian's" \
      "/usr/bin/python3 is ${debian/ /.}: configure it with -DPython3_EXECUTABLE=/usr/bin/python3" >&2
    exit 1
  fi
  python_depends="python3 (>= $major.$minor~), python3 (<< $major.$((minor + 1)))"
fi

# dpkg-buildpackage works in a folder that holds debian/; a copy keeps its by-products out of
# the source tree.
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/trel-kalkulator-$version"
cp -r "$root/packaging/debian" "$stage/trel-kalkulator-$version/"
(cd "$stage/trel-kalkulator-$version" &&
  TREL_BUILD_DIR="$build" TREL_PYTHON_DEPENDS="$python_depends" dpkg-buildpackage -b -us -uc --no-sign >"$stage/build.log" 2>&1) ||
  { cat "$stage/build.log" >&2; echo "package.sh: dpkg-buildpackage failed" >&2; exit 1; }

deb="trel-kalkulator_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
mv "$stage/$deb" "$out/$deb"
echo "$out/$deb"
