#!/usr/bin/env bash
# Start-up of the program on the offscreen platform: a start with no file to the first paint of
# its window beside a minimal Qt Widgets program (time and peak memory), a start with the 100 MB
# file of the load benchmark beside that benchmark's load, and a second start with a file to the
# page painted in the running first instance.
# Marks come from the program's start-up probe (PORO_STARTUP_PROBE); the start times from here,
# just before the program is started. The files are in the page cache: these are warm starts.
set -euo pipefail
# PORO_APP names another PoroEditor to time, an installed one (e.g. /usr/bin/PoroEditor).
exe="${PORO_APP:-$PORO_BUILD/PoroEditor}"
peer="$PORO_BUILD/bench/bench_ui_minimal_window"
gen="$PORO_BUILD/bench/bench_load_save"
big="$PORO_BENCH_DATA/load_100mb.txt"
[ -x "$exe" ] || { echo "$exe: not built"; exit 1; }
work=$(mktemp -d)
first=""
cleanup() {
  # The first instance ends by this signal; its status must not become the script's.
  if [ -n "$first" ] && kill "$first" 2>/dev/null; then wait "$first" 2>/dev/null || true; fi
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

# Peak memory of the idle program with no file, beside the minimal Qt Widgets program.
ours_kb=$(PORO_STARTUP_PROBE="$work/mem.log" PORO_STARTUP_PROBE_EXIT=1 /usr/bin/time -f %M "$exe" 2>&1 >/dev/null | tail -1)
if [ -x "$peer" ]; then
  for _ in $(seq 5); do
    t0=$(now)
    "$peer" >/dev/null 2>&1
    echo $(( ($(now) - t0) / 1000000 ))
  done | summary "peer: minimal Qt Widgets program, start to its first paint and exit" 300
  peer_kb=$(/usr/bin/time -f %M "$peer" 2>&1 >/dev/null | tail -1)
  echo "idle peak memory: ours $((ours_kb / 1024)) MB, minimal Qt Widgets program $((peer_kb / 1024)) MB"
else
  echo "idle peak memory: ours $((ours_kb / 1024)) MB (the minimal Qt peer is not built)"
fi

# The 100 MB file: our start to its first paint against the load benchmark. Word wrap is on in
# the stored defaults, so the benchmark's load with WrapAll after it is the like for like.
[ -f "$big" ] || "$gen" gen "$big" 100 57
load=999
for _ in 1 2 3; do
  l=$("$gen" wrap "$big" | sed -E 's/load ([0-9.]+) s, WrapAll ([0-9.]+) s.*/\1 + \2/')
  load=$(python3 -c "print(min($load, $l))")
done
for _ in 1 2 3; do
  log="$work/big.log"
  rm -f "$log"
  t0=$(now)
  PORO_STARTUP_PROBE="$log" PORO_STARTUP_PROBE_EXIT=1 "$exe" "$big" >/dev/null 2>&1
  t1=$(awk '$1 == "painted" {print $2; exit}' "$log")
  echo $(( (t1 - t0) / 1000000 ))
done | python3 -c "
import sys
t = min(float(x) for x in sys.stdin.read().split())
load = $load * 1000
print(f'start with the 100 MB file (word wrap on, as stored by default) to its first paint: best {t:.0f} ms; the load benchmark with WrapAll {load:.0f} ms; over it {t - load:.0f} ms (limit 150)' + ('' if t - load <= 150 else '  OVER'))"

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
