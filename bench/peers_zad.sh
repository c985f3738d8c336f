#!/usr/bin/env bash
# ZAD interpreter against Lua 5.4 and Python 3 on the same two programs, timed in one run.
# Prints the mean times and poro-zad's time as a ratio of each peer's (target: <= 2x Lua).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zad="${PORO_BUILD:?PORO_BUILD is not set}/poro-zad"
data="${PORO_BENCH_DATA:-$here/data}"
mkdir -p "$data"
for tool in "$zad" lua5.4 /usr/bin/python3 hyperfine; do
  command -v "$tool" >/dev/null || { echo "peers_zad: $tool not found" >&2; exit 1; }
done

for prog in loop strings; do
  # The three programs must agree before their times mean anything.
  want=$(lua5.4 "$here/zad/$prog.lua")
  for cmd in "$zad $here/zad/$prog.zad" "/usr/bin/python3 $here/zad/$prog.py"; do
    got=$($cmd)
    if [ "$got" != "$want" ]; then
      echo "peers_zad: $prog: output of '$cmd' differs from Lua's" >&2
      exit 1
    fi
  done
  json="$data/zad_$prog.json"
  hyperfine --style none --warmup 2 --runs 10 --export-json "$json" \
    -n poro-zad "$zad $here/zad/$prog.zad" \
    -n lua5.4 "lua5.4 $here/zad/$prog.lua" \
    -n python3 "/usr/bin/python3 $here/zad/$prog.py" >/dev/null
  /usr/bin/python3 - "$json" "$prog" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
zad = results["poro-zad"]["mean"]
print(f"{sys.argv[2]}:")
for name in ("poro-zad", "lua5.4", "python3"):
    r = results[name]
    print(f"  {name:9s} {r['mean'] * 1000:8.1f} ms  (± {r['stddev'] * 1000:.1f})")
lua = results["lua5.4"]["mean"]
py = results["python3"]["mean"]
verdict = "ok" if zad <= 2 * lua else "OVER TARGET"
print(f"  ratio poro-zad/lua5.4  {zad / lua:5.2f}  (target <= 2.00: {verdict})")
print(f"  ratio poro-zad/python3 {zad / py:5.2f}")
PY
done
