#!/usr/bin/env bash
# Start-up of the program on the offscreen platform: a start with no file to the first paint of
# its window, and a second start with a file to the page painted in the running first instance.
# Marks come from the program's start-up probe (PORO_STARTUP_PROBE); the start times from here,
# just before the program is started. The files are in the page cache: these are warm starts.
set -euo pipefail
exe="$PORO_BUILD/PoroEditor"
[ -x "$exe" ] || { echo "PoroEditor not built"; exit 1; }
work=$(mktemp -d)
first=""
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null && wait "$first" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
now() { date +%s%N; }
summary() {  # summary WHAT LIMIT_MS: milliseconds on stdin, one per line
  python3 -c "
import sys, statistics
t = sorted(float(x) for x in sys.stdin.read().split())
med = statistics.median(t)
print(f'$1: median {med:.0f} ms, best {t[0]:.0f} ms, worst {t[-1]:.0f} ms over {len(t)} starts (limit $2 ms)' + ('' if med <= $2 else '  OVER'))"
}

for _ in $(seq 10); do
  log="$work/start.log"
  rm -f "$log"
  t0=$(now)
  PORO_STARTUP_PROBE="$log" PORO_STARTUP_PROBE_EXIT=1 "$exe" >/dev/null 2>&1
  t1=$(awk '$1 == "painted" {print $2; exit}' "$log")
  echo $(( (t1 - t0) / 1000000 ))
done | summary "start with no file to the first paint" 300

log="$work/first.log"
PORO_STARTUP_PROBE="$log" "$exe" >/dev/null 2>&1 &
first=$!
for _ in $(seq 200); do
  grep -q painted "$log" 2>/dev/null && break
  sleep 0.05
done
for i in $(seq 10); do
  f="$work/handed_$i.txt"
  printf 'file %d\r\n' "$i" >"$f"
  t0=$(now)
  timeout 10 "$exe" "$f" >/dev/null 2>&1 || echo "second start $i did not hand over" >&2
  for _ in $(seq 400); do
    [ "$(grep -c '^shown' "$log")" -ge "$i" ] && break
    sleep 0.005
  done
  t1=$(awk '$1 == "shown" {t = $2} END {print t}' "$log")
  echo $(( (t1 - t0) / 1000000 ))
done | summary "second start with a file to its page painted in the first instance" 150
