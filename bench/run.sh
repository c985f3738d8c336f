#!/usr/bin/env bash
# Runs every benchmark executable, then every peer-comparison script (bench/peers_*.sh).
# Data is generated with fixed seeds into bench/data (never committed).
set -euo pipefail
build=${1:-build/bench}
here=$(cd "$(dirname "$0")" && pwd)
export PORO_BENCH_DATA="$here/data" PORO_BUILD="$(cd "$build" && pwd)"
mkdir -p "$PORO_BENCH_DATA"
for exe in "$build"/bench/bench_*; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  "$exe" --benchmark_counters_tabular=true
done
for script in "$here"/peers_*.sh; do
  [ -f "$script" ] || continue
  echo "== $(basename "$script")"
  bash "$script"
done
