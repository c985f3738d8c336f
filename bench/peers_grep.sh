#!/usr/bin/env bash
# poro-grep against ripgrep (Shift-JIS decoding) and byte-level grep -F on one generated
# 200 MB Shift-JIS tree: a rare literal, a frequent literal and a class with "+".
# Prints the mean times and the ratios poro/rg (target <= 0.5) and poro/grep (target <= 1.5).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${PORO_BUILD:?set PORO_BUILD to the optimised build folder}
data=${PORO_BENCH_DATA:-$here/data}/grep_tree
poro=$build/poro-grep
runs=${PORO_GREP_RUNS:-7}

if [ ! -f "$data/.complete" ]; then
  rm -rf "$data"
  echo "generating $data ..."
  python3 "$here/gen_grep_tree.py" "$data" 200
  touch "$data/.complete"
fi
for tool in rg hyperfine; do
  command -v $tool >/dev/null || { echo "missing $tool (scripts/setup.sh --bench)"; exit 1; }
done
[ -x "$poro" ] || { echo "missing $poro"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Warm the page cache so every tool reads from memory.
cat $(find "$data" -type f -name '*.txt') > /dev/null

printf '%-16s %10s %10s %10s %9s %9s   %s\n' pattern poro_ms rg_ms grepF_ms poro/rg poro/grepF hits
while IFS='|' read -r name pattern literal; do
  sjis=$(printf '%s' "$pattern" | iconv -f utf-8 -t cp932)
  # Output goes to a file: GNU grep stops at the first hit when it writes to /dev/null.
  cmds=("'$poro' '$pattern' '$data' > '$tmp/out'"
        "rg -E shift_jis -n --no-heading '$pattern' '$data' > '$tmp/out'")
  if [ "$literal" = 1 ]; then
    printf '%s' "$sjis" > "$tmp/pat"
    cmds+=("LC_ALL=C grep -rnF -f '$tmp/pat' '$data' > '$tmp/out'")
  fi
  hyperfine -i --warmup 1 --runs "$runs" --export-json "$tmp/$name.json" "${cmds[@]}" > /dev/null
  hp=$("$poro" "$pattern" "$data" | wc -l)
  hr=$(rg -E shift_jis -n --no-heading "$pattern" "$data" | wc -l)
  hits="poro=$hp rg=$hr"
  if [ "$literal" = 1 ]; then hits="$hits grepF=$(LC_ALL=C grep -rnF -f "$tmp/pat" "$data" | wc -l)"; fi
  python3 - "$tmp/$name.json" "$name" "$hits" <<'PY'
import json, sys
r = [x["mean"] * 1000 for x in json.load(open(sys.argv[1]))["results"]]
poro, rg = r[0], r[1]
g = r[2] if len(r) > 2 else None
print("%-16s %10.1f %10.1f %10s %9.2f %9s   %s" % (
    sys.argv[2], poro, rg, "%.1f" % g if g else "-", poro / rg,
    "%.2f" % (poro / g) if g else "-", sys.argv[3]))
PY
done <<'PATTERNS'
rare-literal|蒸気機関車|1
frequent-literal|ました|1
class-plus|[ァ-ヴ]+ン|0
PATTERNS
