#!/usr/bin/env bash
# Runs every benchmark executable, then every peer-comparison script (bench/peers_*.sh).
# A program that a peer script drives with its own arguments (bench_load_save) runs only there.
# Every program and script runs even when an earlier one fails; the failures are listed at the
# end and the exit status is non-zero. Data is generated with fixed seeds into bench/data.
set -uo pipefail
build=${1:-build/bench}
here=$(cd "$(dirname "$0")" && pwd)
export PORO_BENCH_DATA="$here/data" PORO_BUILD="$(cd "$build" && pwd)"
mkdir -p "$PORO_BENCH_DATA"
failed=()
run() {  # run NAME COMMAND...: runs one benchmark, remembers it if it fails
  local name=$1 status
  shift
  echo "== $name"
  # Line-buffered, so a long benchmark shows each figure as it comes, even through a pipe.
  stdbuf -oL -eL "$@"
  status=$?
  if [ $status -ne 0 ]; then
    echo "== $name FAILED (exit status $status)"
    failed+=("$name (exit status $status)")
  fi
}
for exe in "$build"/bench/bench_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  if grep -qw "$name" "$here"/peers_*.sh; then
    continue
  fi
  run "$name" "$exe" --benchmark_counters_tabular=true
done
for script in "$here"/peers_*.sh; do
  [ -f "$script" ] || continue
  run "$(basename "$script")" bash "$script"
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "== make bench: ${#failed[@]} failed:"
  printf '   %s\n' "${failed[@]}"
  exit 1
fi
echo "== make bench: every benchmark ran"
