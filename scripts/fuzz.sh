#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs them. The targets are the files fuzz/NAME_fuzz.cpp; their seeds are in fuzz/corpus/NAME.
#   scripts/fuzz.sh [TARGET|all] [SECONDS]  fuzzes one target, or each in turn, for SECONDS each
#                                           (default 60); inputs that reach new code are kept in
#                                           the build folder's corpus/, a failing one in findings/
#   scripts/fuzz.sh --corpus [TARGET|all]   runs the targets over their seeds once, as the tests do
#   scripts/fuzz.sh --build                 only builds
# The build folder is build-fuzz/, or TREL_FUZZ_BUILD. Extra libFuzzer flags: TREL_FUZZ_FLAGS.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TREL_FUZZ_BUILD:-$root/build-fuzz}"

targets=()
for src in "$root"/fuzz/*_fuzz.cpp; do
  name="$(basename "$src" .cpp)"
  targets+=("${name%_fuzz}")
done

usage() {
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
  echo "targets: ${targets[*]}"
}

build_targets() {
  local cxx cc
  cxx="$(command -v clang++-14 || command -v clang++ || true)"
  cc="$(command -v clang-14 || command -v clang || true)"
  if [[ -z "$cxx" || -z "$cc" ]]; then
    echo "fuzz.sh: clang is missing (scripts/install-deps.sh test installs it)" >&2
    exit 1
  fi
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_C_COMPILER="$cc" -DTREL_BUILD_FUZZ=ON -DTREL_BUILD_WINDOW=OFF -DTREL_BUILD_TESTS=OFF \
    -DTREL_BUILD_BENCH=OFF -DTREL_BUILD_PYTHON=OFF "${launcher[@]}" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzz}"
}

# Sets `run` to the targets named by $1: one, or all of them.
choose() {
  local want="${1:-all}"
  run=()
  for t in "${targets[@]}"; do
    [[ "$want" == all || "$t" == "$want" ]] && run+=("$t")
  done
  if ((${#run[@]} == 0)); then
    echo "fuzz.sh: no target $want" >&2
    usage >&2
    exit 2
  fi
}

# A case takes milliseconds; one that takes half a minute, even on a machine busy with other
# work, is a finding of its own.
common_flags=(-timeout=30 -rss_limit_mb=2048)

case "${1:-all}" in
  -h | --help) usage ;;
  --build) build_targets ;;
  --corpus)
    choose "${2:-all}"
    for t in "${run[@]}"; do
      seeds=("$root/fuzz/corpus/$t"/*)
      echo "== $t: ${#seeds[@]} seeds"
      if ! log="$("$build/bin/${t}_fuzz" "${common_flags[@]}" "${seeds[@]}" 2>&1)"; then
        echo "$log"
        exit 1
      fi
      echo "ok: ${#seeds[@]} inputs"
    done
    ;;
  *)
    choose "${1:-all}"
    seconds="${2:-60}"
    if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
      usage >&2
      exit 2
    fi
    build_targets
    mkdir -p "$build/findings"
    for t in "${run[@]}"; do
      mkdir -p "$build/corpus/$t"
      dict=()
      case "$t" in
        evaluator | definition | trelc_batch) dict=(-dict="$root/fuzz/operations.dict") ;;
      esac
      echo "== $t for $seconds s"
      # shellcheck disable=SC2086
      "$build/bin/${t}_fuzz" "${common_flags[@]}" "${dict[@]}" -max_total_time="$seconds" \
        -print_final_stats=1 -artifact_prefix="$build/findings/$t-" ${TREL_FUZZ_FLAGS:-} \
        "$build/corpus/$t" "$root/fuzz/corpus/$t"
    done
    ;;
esac
