#!/usr/bin/env bash
# Runs the fuzz targets built in BUILD: fuzz/run.sh BUILD [NAME] [SECONDS]
# Every target (or only NAME) runs SECONDS (default 300). The seeds in fuzz/corpus/NAME are
# read; the inputs libFuzzer finds interesting go to BUILD/corpus/NAME; an input that fails
# the target's check is written to fuzz/corpus/NAME/ as crash-*, leak-* or timeout-*, where it
# stays as a seed once it is committed. All targets run; the failures are listed at the end.
set -uo pipefail
build=${1:?usage: fuzz/run.sh BUILD [NAME] [SECONDS]}
only=${2:-}
seconds=${3:-300}
here=$(cd "$(dirname "$0")" && pwd)
failed=()
names=()
for src in "$here"/*_fuzz.cpp; do
  name=$(basename "$src" _fuzz.cpp)
  [ -z "$only" ] || [ "$only" = "$name" ] && names+=("$name")
done
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no target named '$only' (fuzz/${only}_fuzz.cpp)" >&2
  exit 2
fi
for name in "${names[@]}"; do
  exe="$build/fuzz_$name"
  seeds="$here/corpus/$name"
  work="$build/corpus/$name"
  mkdir -p "$seeds" "$work"
  echo "== fuzz_$name for $seconds s"
  "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$seeds/" "$work" "$seeds" 2>&1 | grep -v -e '^#[0-9]*.*\(NEW\|REDUCE\|pulse\)' -e '# Uses: ' -e '^###### ' -e 'NEW_FUNC'
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    echo "== fuzz_$name FAILED (exit status $status); the input is in fuzz/corpus/$name/"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "== fuzz: findings in ${failed[*]}"
  exit 1
fi
echo "== fuzz: no findings"
