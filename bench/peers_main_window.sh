#!/usr/bin/env bash
# The main window against Vim and cp on the 100 MB Shift-JIS file of the load benchmark:
# opening a page (word wrap off and on), switching pages, saving, and the change check.
set -euo pipefail
exe="$PORO_BUILD/bench/bench_ui_main_window"
gen="$PORO_BUILD/bench/bench_load_save"
data="$PORO_BENCH_DATA"
big="$data/load_100mb.txt"
[ -x "$exe" ] || { echo "bench_ui_main_window not built"; exit 0; }
[ -f "$big" ] || "$gen" gen "$big" 100 57
size_kb=$(( $(stat -c %s "$big") / 1024 ))
timing=$(mktemp)
trap 'rm -f "$timing"' EXIT
best() {  # best of 3 wall-clock seconds of a command
  local best=999999 t
  for _ in 1 2 3; do
    rm -f "$data"/.*.swp
    /usr/bin/time -f "%e" -o "$timing" "$@" >/dev/null 2>&1 || true
    t=$(tail -1 "$timing")
    best=$(python3 -c "print(min($best, $t))")
  done
  echo "$best"
}
vim_load=$(best vim -u NONE -i NONE -N -es -c 'set enc=utf-8' -c "e ++enc=cp932 ++ff=dos $big" -c 'q!')
for wrap in 0 1; do
  ours=999; line=""
  for _ in 1 2 3; do
    l=$("$exe" open "$big" $wrap); t=$(echo "$l" | sed -E 's/open ([0-9.]+) s.*/\1/')
    if python3 -c "import sys; sys.exit(0 if $t < $ours else 1)"; then ours=$t; line=$l; fi
  done
  rss=$(echo "$line" | sed -E 's/.*peak RSS ([0-9]+) KB.*/\1/')
  base=$(echo "$line" | sed -E 's/.*before the command ([0-9]+) KB/\1/')
  limit=$([ $wrap = 1 ] && echo 1.0 || echo 0.5)
  python3 -c "
ours, vim = $ours, $vim_load
print(f'open 100 MB in a new page to its first paint, word wrap $wrap: ours {ours:.3f} s, vim {vim:.3f} s, ratio {ours/vim:.2f} (target $limit)')
print(f'  peak RSS {$rss/1024:.0f} MB = {$rss/$size_kb:.2f}x the file; the document alone {($rss-$base)/1024:.0f} MB = {($rss-$base)/$size_kb:.2f}x (target 2)')"
done
"$exe" switch 100 "$data"
save=999
for _ in 1 2 3; do
  t=$("$exe" save "$big" "$data/saved_ui.txt" | sed -E 's/save ([0-9.]+) s/\1/')
  save=$(python3 -c "print(min($save, $t))")
done
cmp -s "$big" "$data/saved_ui.txt" && same=yes || same=NO
cpsync=$(best sh -c "cp '$big' '$data/copied.txt' && sync '$data/copied.txt'")
vim_save=$(best vim -u NONE -i NONE -N -es -c 'set enc=utf-8' -c "e ++enc=cp932 ++ff=dos $big" -c "w! ++enc=cp932 ++ff=dos $data/vim_saved.txt" -c 'q!')
python3 -c "print(f'save 100 MB from the window: ours $save s, cp + sync $cpsync s, ratio {$save/$cpsync:.2f} (target 1.2); vim load and :w $vim_save s (vim load alone $vim_load s); saved file identical: $same')"
rm -f "$data/saved_ui.txt" "$data/copied.txt" "$data/vim_saved.txt"
"$exe" check "$big"
