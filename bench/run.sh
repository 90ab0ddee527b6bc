#!/usr/bin/env bash
# Builds the benchmark programs in Release and runs them all, printing the tables and writing
# each program's figures as JSON next to it. Takes a few minutes; the slow straightforward
# forms run once per size.
#
#   bench/run.sh [build-dir]        (default: build-bench in the repository)
#
# Any further arguments go to every benchmark program, e.g. --benchmark_filter=Skrati.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-bench}"
shift || true
programs=(shortening_bench scrambling_bench packing_bench multiplication_bench measures_bench evaluator_bench stop_bench
  window_bench picture_bench persistence_bench)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTREL_BUILD_WINDOW=ON \
  -DTREL_BUILD_TESTS=OFF -DTREL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}"

for program in "${programs[@]}"; do
  echo "== $program"
  "$build/bin/$program" --benchmark_out="$build/$program.json" --benchmark_out_format=json "$@"
done

# The Python module against trelc, when the module can be built here.
# The module is built for Debian's python3 where there is one, whose numpy and Dask the batch
# and cluster benchmarks use.
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
if cmake --build "$build" -j "$(nproc)" --target trel_python trelc >/dev/null 2>&1; then
  for bench in python_bench.py python_batch_bench.py python_cluster_bench.py; do
    echo "== $bench"
    "$python" "$root/bench/$bench" "$build"
  done
fi
