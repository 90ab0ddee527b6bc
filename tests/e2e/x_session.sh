# Shared by the scripts that drive the real program: a private X server, the processes started
# on it, and cleaning them up by their ids whatever happens. Source it, then call the functions.

pids=()
tmp="$(mktemp -d)"
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# require_tools TOOL...: a missing tool skips the test (exit 77), but fails it under CI.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      if [[ "${CI:-}" == "true" ]]; then
        echo "FAIL: $tool is missing" >&2
        exit 1
      fi
      echo "SKIP: $tool is missing (scripts/install-deps.sh test installs it)" >&2
      exit 77
    fi
  done
}

# start_x WIDTHxHEIGHT [wm]: an X server on a free display (Xvfb picks it and writes it to
# fd 3), exported as DISPLAY; with "wm", openbox manages its windows.
start_x() {
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [[ -s "$tmp/display" ]] && break; sleep 0.1; done
  if [[ ! -s "$tmp/display" ]]; then
    echo "FAIL: Xvfb did not start" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$tmp/display")"
  if [[ "${2:-}" == "wm" ]]; then
    openbox >"$tmp/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
  fi
}

# wait_for_window: sets wid to the calculator's main window, or prints nothing and returns 1.
wait_for_window() {
  wid=""
  for _ in $(seq 150); do
    wid="$(xdotool search --name '^Trel kalkulator$' 2>/dev/null | head -n1)"
    [[ -n "$wid" ]] && return 0
    sleep 0.1
  done
  return 1
}
