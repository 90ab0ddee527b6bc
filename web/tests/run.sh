#!/usr/bin/env bash
# The page's browser tests from a fresh clone: builds the site, then runs every test file in
# web/tests against Debian's Chromium, with the given trelc as the independent reference.
#   web/tests/run.sh [path/to/trelc]
set -euo pipefail
web="$(cd "$(dirname "$0")/.." && pwd)"
root="$(cd "$web/.." && pwd)"
for tool in node emcc /usr/bin/chromium; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing (scripts/install-deps.sh web installs it)" >&2
    exit 77
  fi
done
"$root/scripts/build-web.sh"
cd "$web"
export TREL_TRELC="${1:-$root/build/bin/trelc}"
exec node --test --test-concurrency=1 tests/
