#!/usr/bin/env bash
# trelc --batch on worker threads: -j 2 against -j 1 on many short lines and on product lines,
# the memory of a very long input and of one very long line, and how soon Ctrl+C ends a run.
#
#   bench/trelc_jobs.sh build/bin/trelc [OTHER_TRELC] [RUNS]
#
# OTHER_TRELC (a trelc from before --jobs, say) is timed in the same turns on the same inputs;
# RUNS 0 leaves the times out and measures only the memory and Ctrl+C.
# Run it at normal priority on an otherwise quiet machine; the commands take turns, so a drift
# of the machine's speed falls on all of them alike. Times are medians of RUNS (default 5) wall
# clock seconds, as /usr/bin/time measures whole processes.
set -euo pipefail

trelc=$(realpath "$1")
other=${2:+$(realpath "$2")}
runs=${3:-5}
work=$(mktemp -d /tmp/trelc-jobs-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'EOF'
import random, sys
work = sys.argv[1]
rng = random.Random(7)
letters = "abcdefghijklmnopqrstuvwxyz"
word = lambda n: "".join(rng.choice(letters) for _ in range(n))
definitions = ["e(1)", "skr(.(1,2))", "d(1)", "i(e(1))", "s(1,2)", "k(1)", ".(e(1),d(2))"]
with open(f"{work}/short.txt", "w") as f:
    for _ in range(10**6):
        f.write(f"{rng.choice(definitions)}\t{word(rng.randint(3, 12))}\t{word(rng.randint(3, 12))}\n")
with open(f"{work}/products.txt", "w") as f:
    for _ in range(10**3):
        op = rng.choice(["*s(1,2)", "*p(1,2)", "s->(1,2)", "p->(1,2)"])
        f.write(f"{op}\t{word(rng.randint(400, 600))}\t{word(rng.randint(400, 600))}\n")
EOF

# Prints "seconds peak_kb" of one run.
timed() {
  local input=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" <"$input" >"$work/out" 2>/dev/null
  cat "$work/time"
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

for input in short products; do
  ((runs > 0)) || break
  declare -A seconds=()
  names=("-j 1" "-j 2")
  [[ -n $other ]] && names=("before" "${names[@]}")
  for ((r = 0; r < runs; r++)); do
    for name in "${names[@]}"; do
      case $name in
        before) t=$(timed "$work/$input.txt" "$other" --batch) ;;
        *) t=$(timed "$work/$input.txt" "$trelc" --batch $name) ;;
      esac
      seconds[$name]+="${t%% *} "
      cp "$work/out" "$work/out.$input.${name// /}"
    done
  done
  cmp -s "$work/out.$input.-j1" "$work/out.$input.-j2" || echo "$input: -j 1 and -j 2 differ!"
  one=$(tr ' ' '\n' <<<"${seconds[-j 1]}" | median)
  two=$(tr ' ' '\n' <<<"${seconds[-j 2]}" | median)
  line="$input.txt ($(wc -l <"$work/$input.txt") lines): -j 1 ${one} s, -j 2 ${two} s, ratio $(
    awk -v a="$one" -v b="$two" 'BEGIN {printf "%.2f", a / b}')"
  if [[ -n $other ]]; then
    line+=", before $(tr ' ' '\n' <<<"${seconds[before]}" | median) s"
  fi
  echo "$line"
  unset seconds
done

# The generators below end on SIGPIPE when trelc has what it needs; that is no failure.
set +o pipefail

# 10^8 lines through a pipe, never on disk: the peak resident memory stays that of a short run.
for lines in 1000000 100000000; do
  peak=$( (yes "$(printf 'e(1)\tabc')" | head -n "$lines" |
    /usr/bin/time -f "%M" -o "$work/time" "$trelc" --batch -j 2 >/dev/null) && cat "$work/time")
  echo "$lines lines of e(1) through a pipe, -j 2: peak ${peak} KB"
done

# One line of 10^8 bytes, a word as long as e(1) may take (the working text "e(" word ")" is
# held to 10^8 letters): held once, whatever the number of jobs.
for jobs in 1 2; do
  peak=$( (/usr/bin/python3 -c '
import sys
sys.stdout.write("e(1)\t")
for _ in range(99):
    sys.stdout.write("ab" * 500000)
sys.stdout.write("ab" * 499998 + "a\n")' | /usr/bin/time -f "%M" -o "$work/time" "$trelc" --aa 0 \
    --skrati 0 --batch -j "$jobs" | wc -c) && cat "$work/time")
  echo "one line of 10^8 bytes, -j $jobs: $(head -1 <<<"$peak") bytes out, peak $(tail -1 <<<"$peak") KB"
done

# Ctrl+C half a second into the product lines: how long until the process has ended.
for jobs in 1 2; do
  "$trelc" --batch -j "$jobs" <"$work/products.txt" >"$work/out" 2>/dev/null &
  pid=$!
  sleep 0.5
  start=$(date +%s%N)
  kill -INT "$pid"
  status=0
  wait "$pid" || status=$?
  end=$(date +%s%N)
  whole=no
  [[ ! -s $work/out || $(tail -c 1 "$work/out" | od -An -tx1) == " 0a" ]] && whole=yes
  echo "Ctrl+C with -j $jobs: ended after $(((end - start) / 1000000)) ms, status $status," \
    "$(wc -l <"$work/out") lines written, ending in a line feed: $whole"
done

# Ctrl+C while the input is silent: the reader waits in vain, the run ends without it.
sleep 5 | "$trelc" --batch -j 2 >/dev/null 2>&1 &
pid=$! # trelc's, the last command of the pipeline
sleep 0.5
start=$(date +%s%N)
kill -INT "$pid"
while kill -0 "$pid" 2>/dev/null; do sleep 0.005; done
end=$(date +%s%N)
echo "Ctrl+C with -j 2 while the input is silent: ended after $(((end - start) / 1000000)) ms"
wait
