#!/usr/bin/env bash
# The real window with a long operand, two builds in turns: tests/e2e/long_word_test.sh --report
# run RUNS times for each binary, alternating, and the median of every figure it prints (the
# longest unanswered ping of each action, the time until another program has the copied word,
# the peak memory after each action).
#
# usage: long_word_probe.sh LETTERS RUNS TREL_BINARY...
# 99999999 letters leave room for the letter the probe types, within the limit of 10^8.
set -uo pipefail

letters="${1:?usage: long_word_probe.sh LETTERS RUNS TREL_BINARY...}"
runs="${2:?usage: long_word_probe.sh LETTERS RUNS TREL_BINARY...}"
shift 2
probe="$(dirname "$0")/../tests/e2e/long_word_test.sh"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

for ((run = 1; run <= runs; ++run)); do
  for ((b = 1; b <= $#; ++b)); do
    "$probe" "${!b}" "$letters" --report >"$out/$b.$run" 2>&1
  done
done

# name: N ms (...), peak memory so far M MB  ->  name N M
# copied: ... after N ms                      ->  copy_delivered N
# peak memory: N MB ...                       ->  peak N
figures() {
  sed -n -e 's/^\([a-z_]*\): \([0-9]*\) ms (.*so far \([0-9]*\) MB$/\1 \2 \3/p' \
    -e 's/^copied: .* after \([0-9]*\) ms$/copy_delivered \1 -/p' \
    -e 's/^peak memory: \([0-9]*\) MB.*/peak - \1/p' "$@"
}
median() { sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }

for ((b = 1; b <= $#; ++b)); do
  echo "== ${!b} ($letters letters, median of $runs)"
  names="$(figures "$out/$b.1" | awk '{print $1}')"
  for name in $names; do
    ms="$(cat "$out/$b".* | figures | awk -v n="$name" '$1 == n && $2 != "-" {print $2}' | median)"
    mb="$(cat "$out/$b".* | figures | awk -v n="$name" '$1 == n && $3 != "-" {print $3}' | median)"
    printf '%-20s %8s ms %8s MB\n' "$name" "$ms" "$mb"
  done
  grep -h "FAIL" "$out/$b".* | sort | uniq -c
done
