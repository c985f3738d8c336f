#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop needs: the programs, a valid
# desktop entry naming the installed program, the icon at every size, valid AppStream data,
# manual pages that render, and the program's --help, --version and wrong-option answers
# without a display.
# usage: install_test.sh BUILD_FOLDER PREFIX
set -uo pipefail
build=$1
prefix=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }

rm -rf "$prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$TMPDIR/install.log" 2>&1; then
  cat "$TMPDIR/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

for p in PoroEditor poro-grep poro-zad; do
  check "bin/$p is an executable" test -x "$prefix/bin/$p"
done

# The desktop entry.
desktop=$prefix/share/applications/poroeditor.desktop
check "desktop entry installed" test -f "$desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
grep -qx "Exec=$prefix/bin/PoroEditor %F" "$desktop" || fail "Exec line: $(grep ^Exec= "$desktop")"
grep -qx "TryExec=$prefix/bin/PoroEditor" "$desktop" || fail "TryExec line"
grep -qx 'Name\[ja\]=ぽろエディタ' "$desktop" || fail "Japanese name"
grep -qx 'Name=PoroEditor' "$desktop" || fail "English name"
grep -qx 'Icon=poroeditor' "$desktop" || fail "Icon line"
grep -q '^MimeType=text/plain;' "$desktop" || fail "MimeType line"

# The icon: the SVG and every PNG at its own size.
check "scalable icon" cmp -s "$(dirname "$0")/../../share/icons/poroeditor.svg" \
  "$prefix/share/icons/hicolor/scalable/apps/poroeditor.svg"
for s in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${s}x${s}/apps/poroeditor.png
  kind=$(file -b "$png" 2>&1)
  [[ $kind == "PNG image data, $s x $s, 8-bit/color RGBA"* ]] || fail "icon $s: $kind"
done

# AppStream. The id is the desktop id the program's own file association writes, not a reverse
# domain name: that is the one note allowed.
metainfo=$prefix/share/metainfo/poroeditor.metainfo.xml
out=$(appstreamcli validate --no-net --explain --override=cid-desktopapp-is-not-rdns=info \
      "$metainfo" 2>&1) || fail "appstreamcli: $out"
grep -q "<release version=\"$("$prefix/bin/PoroEditor" --version | awk '{print $NF}')\"" \
  "$metainfo" || fail "metainfo release is not the program's version"

# Manual pages: they render without a warning and say what they are about.
for page in PoroEditor poro-grep poro-zad; do
  file=$prefix/share/man/man1/$page.1
  check "man page $page" test -f "$file"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>"$TMPDIR/man.err")
  [ -s "$TMPDIR/man.err" ] && fail "man $page warns: $(cat "$TMPDIR/man.err")"
  grep -q "^NAME" <<<"$text" || fail "man $page has no NAME section"
  grep -q "$page" <<<"$text" || fail "man $page does not name $page"
done

# No help pages are written yet: none installed, and the install did not fail for it.
if [ -d "$(dirname "$0")/../../share/help" ]; then
  for f in "$(dirname "$0")"/../../share/help/*.html; do
    [ -e "$f" ] || continue
    check "help page $(basename "$f")" cmp -s "$f" "$prefix/share/poroeditor/help/$(basename "$f")"
  done
fi

# The command line, with no display at all.
app=$prefix/bin/PoroEditor
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$app" "$@" >"$TMPDIR/out" 2>"$TMPDIR/err"; echo $?; }
[ "$(run --help)" = 0 ] || fail "--help exit status"
head -1 "$TMPDIR/out" | grep -qx '使い方: PoroEditor \[オプション\]... \[ファイル\]...' || fail "--help text: $(head -1 "$TMPDIR/out")"
[ -s "$TMPDIR/err" ] && fail "--help wrote on stderr: $(cat "$TMPDIR/err")"
[ "$(run --version)" = 0 ] || fail "--version exit status"
grep -qx 'PoroEditor (ぽろエディタ) [0-9][0-9.]*' "$TMPDIR/out" || fail "--version text: $(cat "$TMPDIR/out")"
[ "$(run --no-such-option a.txt)" = 2 ] || fail "unknown option exit status"
[ -s "$TMPDIR/out" ] && fail "unknown option wrote on stdout"
grep -q -- '--no-such-option' "$TMPDIR/err" || fail "unknown option not named"
grep -q '^使い方: PoroEditor' "$TMPDIR/err" || fail "unknown option without usage"

if [ $failures -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "install: every check passed"
