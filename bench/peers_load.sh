#!/usr/bin/env bash
# Loading and saving a 100 MB Shift-JIS file against Vim, wc -l and cp on the same file.
set -euo pipefail
exe="$PORO_BUILD/bench/bench_load_save"
data="$PORO_BENCH_DATA"
big="$data/load_100mb.txt"
prose="$data/prose_20mb.txt"
[ -f "$big" ] || "$exe" gen "$big" 100 57
[ -f "$prose" ] || "$exe" gen "$prose" 20 200
size_kb=$(( $(stat -c %s "$big") / 1024 ))
timing=$(mktemp)
trap 'rm -f "$timing"' EXIT
timed() {  # "seconds peak-KB" of one run
  rm -f "$data"/.*.swp
  /usr/bin/time -f "%e %M" -o "$timing" "$@" >/dev/null 2>&1 || true
  tail -1 "$timing"
}
best() {  # best of 3 wall-clock seconds of a command
  local best=999999 t
  for _ in 1 2 3; do
    t=$(timed "$@" | cut -d' ' -f1)
    best=$(python3 -c "print(min($best, $t))")
  done
  echo "$best"
}
ours_line=$("$exe" load "$big")
ours=$(echo "$ours_line" | sed -E 's/load ([0-9.]+) s.*/\1/')
ours_rss=$(echo "$ours_line" | sed -E 's/.*peak RSS ([0-9]+) KB/\1/')
for _ in 1 2; do
  l=$("$exe" load "$big"); t=$(echo "$l" | sed -E 's/load ([0-9.]+) s.*/\1/')
  ours=$(python3 -c "print(min($ours, $t))")
done
vim_out=$(timed vim -u NONE -i NONE -N -es -c 'set enc=utf-8' -c "e ++enc=cp932 ++ff=dos $big" -c 'q!')
vim_t=$(best vim -u NONE -i NONE -N -es -c 'set enc=utf-8' -c "e ++enc=cp932 ++ff=dos $big" -c 'q!')
vim_rss=$(echo "$vim_out" | cut -d' ' -f2)
wc_t=$(best wc -l "$big")
echo "$ours_line"
python3 - <<PY
ours, vim, wc = $ours, $vim_t, $wc_t
print(f"load 100 MB with full colouring: ours {ours:.3f} s, vim {vim:.3f} s, ratio {ours/vim:.2f} (target 0.5); wc -l {wc:.3f} s, ratio {ours/wc:.1f}")
print(f"peak RSS after load: ours {$ours_rss/1024:.0f} MB = {$ours_rss/$size_kb:.2f}x the file (target 1.5); vim {$vim_rss/1024:.0f} MB = {$vim_rss/$size_kb:.2f}x")
PY
save_t=999
for _ in 1 2 3; do
  t=$("$exe" save "$big" "$data/saved.txt" | sed -E 's/save ([0-9.]+) s/\1/')
  save_t=$(python3 -c "print(min($save_t, $t))")
done
cmp -s "$big" "$data/saved.txt" && same=yes || same=NO
cp_t=$(best cp "$big" "$data/copied.txt")
cpsync_t=$(best sh -c "cp '$big' '$data/copied.txt' && sync '$data/copied.txt'")
python3 -c "print(f'save (flushed to disk before the rename): ours $save_t s, cp $cp_t s, ratio {$save_t/$cp_t:.2f} (target 2); cp + sync $cpsync_t s, ratio {$save_t/$cpsync_t:.2f}; saved file identical: $same')"
rm -f "$data/saved.txt" "$data/copied.txt"
"$exe" wrap "$prose" | python3 -c "
import sys,re
l=sys.stdin.read(); m=re.match(r'load ([0-9.]+) s, WrapAll ([0-9.]+) s', l)
print(l.strip()); print(f'WrapAll at 80 on 20 MB of prose: {float(m.group(2))/float(m.group(1)):.2f}x the load time (target 3)')"
for n in 50000 100000 200000; do "$exe" lines $n; done
